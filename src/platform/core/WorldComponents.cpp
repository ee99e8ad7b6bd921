// The world's components: the by-class index and finding by class, creation, starts and the lists
// of the frame's phases.
#include "platform/core/World.h"

#include <algorithm>

namespace bramble {

void World::componentAttached(Component& c) {
    auto [it, fresh] = classIndex_.try_emplace(typeid(c), classes_.size());
    if (fresh) classes_.emplace_back();
    auto& list = classes_[it->second];
    c.classSlot_ = list.size();
    list.push_back(&c);
}

void World::componentDetached(Component& c) {
    auto it = classIndex_.find(typeid(c));
    if (it == classIndex_.end()) return;
    auto& list = classes_[it->second];
    if (c.classSlot_ >= list.size() || list[c.classSlot_] != &c) return;
    list[c.classSlot_] = list.back();
    list[c.classSlot_]->classSlot_ = c.classSlot_;
    list.pop_back();
    c.classSlot_ = SIZE_MAX;
}

bool World::findable(const Component& c, bool includeInactive) const {
    if (c.destroyRequested_ || !c.object_) return false;
    const SceneObject* o = c.object_;
    if (o->scene_ != persistent_ &&
        std::none_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == o->scene_; }))
        return false;
    if (includeInactive) return true;
    // What a walk from the roots would pass: a live object inactive in its hierarchy, or any object
    // switched off itself, hides everything below it.
    for (const SceneObject* p = o; p; p = p->parent_)
        if ((!p->activeInHierarchy_ && p->live_) || !p->activeSelf_) return false;
    return true;
}

std::vector<Component*> World::findByClass(std::type_index type, ClassTest matches,
                                           bool includeInactive) const {
    std::vector<int8_t>& verdicts = matches_[type];
    verdicts.resize(classes_.size(), -1);
    std::vector<const std::vector<Component*>*> lists;
    for (size_t i = 0; i < classes_.size(); ++i) {
        if (classes_[i].empty()) continue;
        if (verdicts[i] < 0) verdicts[i] = matches(*classes_[i].front()) ? 1 : 0;
        if (verdicts[i]) lists.push_back(&classes_[i]);
    }
    // Each found component with its place in a walk of the scenes: scene, root, child indices, and
    // its index on its object.
    std::vector<std::pair<std::vector<size_t>, Component*>> found;
    for (auto* list : lists)
        for (Component* c : *list) {
            if (!findable(*c, includeInactive)) continue;
            std::vector<size_t> place;
            const auto& own = c->object_->components_;
            place.push_back(size_t(
                std::find_if(own.begin(), own.end(), [&](auto& p) { return p.get() == c; }) - own.begin()));
            for (const SceneObject* o = c->object_; o; o = o->parent_)
                place.push_back(size_t(o->siblingIndex()));
            const Scene* s = c->object_->scene_;
            size_t rank = scenes_.size();
            for (size_t i = 0; i < scenes_.size(); ++i)
                if (scenes_[i].get() == s) rank = i;
            place.push_back(rank);
            std::reverse(place.begin(), place.end());
            found.emplace_back(std::move(place), c);
        }
    // Parents come before their children: a shorter place that is a prefix sorts first, and the
    // component index sits last so that an object's own components precede its children's.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) {
        const auto& x = a.first;
        const auto& y = b.first;
        size_t n = std::min(x.size(), y.size()) - 1; // the paths, without the component index
        for (size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return x[i] < y[i];
        if (x.size() != y.size()) return x.size() < y.size();
        return x.back() < y.back();
    });
    std::vector<Component*> out;
    out.reserve(found.size());
    for (auto& f : found)
        out.push_back(f.second);
    return out;
}

void World::componentCreated(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.slot_ = components_.size();
    components_.push_back(&c);
    auto skipped = skippedPhases_.find(typeid(c));
    uint8_t skip = skipped == skippedPhases_.end() ? 0 : skipped->second;
    if (!(skip & FixedStepPhase)) {
        c.fixedSlot_ = fixedSteppers_.size();
        fixedSteppers_.push_back(&c);
    }
    if (!(skip & UpdatePhase)) {
        c.updateSlot_ = updaters_.size();
        updaters_.push_back(&c);
    }
    c.onCreate();
}

void World::queueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(c.handle());
}

void World::runPendingStarts() {
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& h : batch) {
        Component* c = h.get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->activeAndEnabled()) continue; // queued again when switched on
        c->started_ = true;
        c->onStart();
    }
}

void World::skipPhase(Component& c, Phase phase) {
    skippedPhases_[typeid(c)] |= phase;
    auto& list = phase == FixedStepPhase ? fixedSteppers_ : updaters_;
    size_t& slot = phase == FixedStepPhase ? c.fixedSlot_ : c.updateSlot_;
    if (slot < list.size() && list[slot] == &c) {
        list[slot] = nullptr;
        phaseListsDirty_ = true;
    }
    slot = SIZE_MAX;
}

void World::compactPhaseLists() {
    auto compact = [](std::vector<Component*>& list, size_t Component::*slot) {
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->*slot = i;
    };
    compact(fixedSteppers_, &Component::fixedSlot_);
    compact(updaters_, &Component::updateSlot_);
    phaseListsDirty_ = false;
}

} // namespace bramble
