// Destruction at the end of the frame: hooks first, then objects and components freed, and objects
// that move to the persistent scene.
#include "platform/core/World.h"

#include "platform/core/DelayedCalls.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace bramble {

void World::requestDestroy(SceneObject& obj) {
    if (obj.destroyRequested_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroyRequested_ = true;
        for (auto* c : o.children_)
            mark(*c);
    };
    mark(obj);
    pendingDestroyObjects_.push_back(obj.handle());
}

void World::requestDestroy(Component& c) {
    if (c.destroyRequested_) return;
    pendingDestroyComponents_.push_back(c.handle());
    c.destroyRequested_ = true;
}

void World::teardown(Component& c) {
    if (c.tornDown_) return; // a child destroyed along with a parent that was asked for later
    c.tornDown_ = true;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    routines_.stopAll(c);
    if (auto* d = system<DelayedCalls>()) d->cancelAll(c);
    if (c.created_) c.onDestroy();
    if (c.slot_ < components_.size() && components_[c.slot_] == &c) {
        components_[c.slot_] = nullptr;
        componentHoles_ = true;
    }
    if (c.fixedSlot_ < fixedSteppers_.size() && fixedSteppers_[c.fixedSlot_] == &c) {
        fixedSteppers_[c.fixedSlot_] = nullptr;
        phaseListsDirty_ = true;
    }
    if (c.updateSlot_ < updaters_.size() && updaters_[c.updateSlot_] == &c) {
        updaters_[c.updateSlot_] = nullptr;
        phaseListsDirty_ = true;
    }
}

void World::teardown(SceneObject& obj) {
    for (auto* ch : std::vector<SceneObject*>(obj.children_))
        teardown(*ch);
    for (auto& c : obj.components_)
        teardown(*c);
}

void World::destroyNow(SceneObject& obj, bool detach) {
    // Free children first, then the object; handles die with them. Children need no unlinking from a
    // list that goes with their parent.
    for (auto* ch : obj.children_)
        destroyNow(*ch, false);
    obj.children_.clear();
    for (auto& c : obj.components_) {
        c->markDead();
        componentDetached(*c);
    }
    obj.markDead();
    if (detach) std::erase(obj.parent_ ? obj.parent_->children_ : obj.scene_->roots_, &obj);
    size_t slot = obj.slot_;
    if (slot != objects_.size() - 1) {
        std::swap(objects_[slot], objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
}

void World::runDestructions() {
    // Hooks may ask for more destructions; keep going until none are left.
    for (int round = 0; round < 64; ++round) {
        if (pendingDestroyObjects_.empty() && pendingDestroyComponents_.empty()) break;
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c || c->object_->destroyRequested_) continue; // goes with its object
            teardown(*c);
            c->markDead();
            componentDetached(*c);
            auto& list = c->object_->components_;
            std::erase_if(list, [&](auto& p) { return p.get() == c; });
        }
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& h : objs)
            if (SceneObject* o = h.get()) teardown(*o);
        // Unlink the batch from its parents' and scenes' lists with one pass per list, so that
        // destroying a scene's many roots (or a parent's many children) stays linear.
        std::unordered_set<SceneObject*> batch;
        std::vector<std::vector<SceneObject*>*> lists;
        for (auto& h : objs)
            if (SceneObject* o = h.get(); o && batch.insert(o).second)
                lists.push_back(o->parent_ ? &o->parent_->children_ : &o->scene_->roots_);
        std::sort(lists.begin(), lists.end());
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
        for (auto* list : lists)
            std::erase_if(*list, [&](SceneObject* o) { return batch.count(o) > 0; });
        for (auto& h : objs)
            if (SceneObject* o = h.get()) destroyNow(*o, false);
    }
    // Closed up only after a frame that made holes: the list holds every component of the world.
    if (componentHoles_) {
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i)
            components_[i]->slot_ = i;
        componentHoles_ = false;
    }
    if (phaseListsDirty_) compactPhaseLists();
}

void World::keepAcrossLoads(SceneObject& obj) {
    SceneObject* root = obj.root();
    if (root->scene_ == persistent_) return;
    std::erase(root->scene_->roots_, root);
    std::function<void(SceneObject*)> move = [&](SceneObject* o) {
        o->scene_ = persistent_;
        for (auto* c : o->children_)
            move(c);
    };
    move(root);
    persistent_->roots_.push_back(root);
}

} // namespace bramble
