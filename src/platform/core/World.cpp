#include "platform/core/World.h"

#include "platform/core/DelayedCalls.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <unordered_set>

namespace bramble {

World::World(std::unique_ptr<Clock> clock, uint64_t seed)
    : clock_(std::move(clock)), random_(seed), routines_(time_) {
    persistentOwner_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    persistent_ = persistentOwner_.get();
    persistent_->live_ = true;
    persistent_->persistent_ = true;
    addSystem<Input>();
    addSystem<DelayedCalls>(time_);
}

World::~World() {
    // Tear everything down with hooks, scenes first, so that components can still reach services.
    for (auto* s : scenes())
        for (auto* r : std::vector<SceneObject*>(s->roots()))
            r->destroy();
    runDestructions();
    held_.clear();
    objects_.clear();
}

void World::reportMoved(SceneObject& obj) {
    obj.movedSlot_ = int32_t(moved_.size());
    moved_.push_back(&obj);
}

void World::forgetMoved(SceneObject& obj) {
    moved_[size_t(obj.movedSlot_)] = nullptr;
    obj.movedSlot_ = -1;
}

void World::takeMovedObjects(std::vector<SceneObject*>& out) {
    out.clear();
    for (SceneObject* o : moved_)
        if (o) {
            o->movedSlot_ = -1;
            out.push_back(o);
        }
    moved_.clear();
}

std::vector<Scene*> World::scenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        out.push_back(s.get());
    out.push_back(persistent_);
    return out;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    if (!active_) {
        // A world with no scene yet gets an unnamed one, so that code-built worlds just work.
        auto s = std::make_unique<Scene>(*this, "Untitled", -1);
        s->live_ = true;
        active_ = s.get();
        scenes_.push_back(std::move(s));
    }
    Scene& target = parent ? *parent->scene() : *active_;
    return target.createObject(std::move(name), parent);
}

SceneObject* World::instantiate(const TemplateRef& t, const glm::vec3& position, const glm::quat& rotation,
                                SceneObject* parent) {
    if (!t) {
        Log::error("instantiate: the template is empty");
        return nullptr;
    }
    Scene* target = parent ? parent->scene() : active_;
    if (!target) {
        createObject("Untitled root")->destroy();
        target = active_;
    }
    ++staging_;
    SceneObject* root = t->build(*target, parent);
    --staging_;
    if (!root) return nullptr;
    root->setPosition(position);
    root->setRotation(rotation);
    if (target->live_ && (!parent || parent->live_)) makeLive(*root);
    return root;
}

SceneObject* World::instantiate(const TemplateRef& t, SceneObject* parent) {
    if (!t) return instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0), parent);
    ++staging_;
    Scene* target = parent ? parent->scene() : active_;
    if (!target) {
        --staging_;
        createObject("Untitled root")->destroy();
        ++staging_;
        target = active_;
    }
    SceneObject* root = t->build(*target, parent);
    --staging_;
    if (root && target->live_ && (!parent || parent->live_)) makeLive(*root);
    return root;
}

SceneObject* World::findObject(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy() && !o->destroyRequested()) return o.get();
    return nullptr;
}

void World::adopt(std::unique_ptr<SceneObject> obj) {
    obj->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
}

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

void World::makeLive(SceneObject& root) {
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.live_ = true;
        for (auto* c : o.children_)
            mark(*c);
    };
    mark(root);
    root.refreshActiveInHierarchy(root.parent_ ? root.parent_->activeInHierarchy_ : true);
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

template <class F> void World::forEachLiveComponent(F&& f) {
    forEachLiveComponent(components_, std::forward<F>(f));
}

template <class F> void World::forEachLiveComponent(const std::vector<Component*>& list, F&& f) {
    size_t n = list.size(); // components created now wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->activeAndEnabled()) f(*c);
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

void World::step() {
    if (background_ || graphicsLost_) return;
    if (levelPaused_) {
        clock_->nextFrameDelta(); // the paused span doesn't count as time
        stepPaused();
        return;
    }
    int physicsSteps = time_.advance(clock_->nextFrameDelta());
    for (auto& s : systems_)
        s->beginFrame();
    for (int i = 0; i < physicsSteps; ++i) {
        forEachLiveComponent(fixedSteppers_, [](Component& c) { c.onFixedStep(); });
        for (auto& s : systems_)
            s->simulate(time_.fixedDeltaTime());
        routines_.resumeAfterPhysicsStep();
    }
    runPendingStarts();
    forEachLiveComponent(updaters_, [](Component& c) { c.onUpdate(); });
    routines_.resumeDue();
    if (auto* d = system<DelayedCalls>()) d->runDue();
    for (auto& s : systems_)
        s->afterRoutines();
    for (auto& s : systems_)
        s->lateUpdate();
    for (auto& s : systems_)
        s->render();
    routines_.resumeAtEndOfFrame();
    runDestructions();
    runPendingLoad();
}

void World::stepPaused() {
    time_.advance(0);
    for (auto& s : systems_)
        s->beginFrame();
    forEachLiveComponent(updaters_, [](Component& c) {
        if (c.updatesWhilePaused_) c.onUpdate();
    });
    for (auto& s : systems_)
        s->render();
    runDestructions();
    runPendingLoad();
}

void World::runFor(double gameSeconds) {
    double end = time_.time() + gameSeconds - 1e-9;
    int guard = 0;
    // Time stands while away or paused; stepping on would never reach the end.
    while (time_.time() < end && !background_ && !graphicsLost_ && !levelPaused_ && guard++ < 10'000'000)
        step();
}

void World::sendApplicationPause(bool paused) {
    forEachLiveComponent([&](Component& c) { c.onApplicationPause(paused); });
}

void World::setInBackground(bool away) {
    if (background_ == away) return;
    background_ = away;
    if (away)
        if (auto* input = system<Input>()) input->dropPending();
    if (!away) clock_->resync();
    sendApplicationPause(away);
}

void World::setGraphicsLost(bool lost) {
    if (graphicsLost_ == lost) return;
    graphicsLost_ = lost;
    if (!lost) clock_->resync();
}

void World::sendApplicationQuit() {
    forEachLiveComponent([](Component& c) { c.onApplicationQuit(); });
}

void World::deliverContact(SceneObject& obj, const Contact& contact) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->created_ && c->activeAndEnabled()) c->onContact(contact);
    }
}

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
    if (c.slot_ < components_.size() && components_[c.slot_] == &c) components_[c.slot_] = nullptr;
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
    size_t before = components_.size();
    std::erase(components_, nullptr);
    if (components_.size() != before)
        for (size_t i = 0; i < components_.size(); ++i)
            components_[i]->slot_ = i;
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

// Scenes ----------------------------------------------------------------------------------------------

Scene* World::openScene(std::string name, const SceneBuilder& build, int index) {
    auto scene = std::make_unique<Scene>(*this, std::move(name), index);
    std::string error;
    ++staging_;
    bool ok = build(*scene, error);
    --staging_;
    if (!ok) {
        Log::error("scene " + scene->name() + " failed to build: " + error);
        lastLoadError_ = error;
        dropUnbuilt(*scene);
        return nullptr;
    }
    Scene* raw = scene.get();
    activate(std::move(scene));
    return raw;
}

void World::loadScene(std::string_view name) {
    const auto* e = registry_.byName(name);
    if (!e) {
        Log::error("no scene named " + std::string(name) + " is registered");
        return;
    }
    pendingLoad_ = e->index;
}

void World::loadScene(int index) {
    if (!registry_.byIndex(index)) {
        Log::error("no scene is registered at index " + std::to_string(index));
        return;
    }
    pendingLoad_ = index;
}

bool World::buildScene(Scene& scene, const SceneRegistry::Entry& e, std::string& error) {
    ++staging_;
    bool ok = false;
    if (e.builder)
        ok = e.builder(scene, error);
    else if (fileLoader_)
        ok = fileLoader_(scene, e.path, error);
    else
        error = "no scene file loader is set";
    --staging_;
    return ok;
}

void World::dropUnbuilt(Scene& scene) {
    // Objects that never went live are freed without hooks.
    for (auto* r : std::vector<SceneObject*>(scene.roots_))
        destroyNow(*r);
}

void World::activate(std::unique_ptr<Scene> scene) {
    // Replace every scene but the persistent one.
    for (auto& s : scenes_)
        for (auto* r : std::vector<SceneObject*>(s->roots_))
            r->destroy();
    runDestructions();
    scenes_.clear();
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    active_ = raw;
    raw->live_ = true;
    ++scenesActivated_;
    // Creation hooks for every object of the scene run now; their starts come next frame, together.
    for (auto* r : std::vector<SceneObject*>(raw->roots_))
        if (r->scene_ == raw) makeLive(*r);
    for (auto& s : systems_)
        s->sceneActivated(*raw);
}

void World::runPendingLoad() {
    activateHeld();
    for (auto& [scene, op] : pendingUnloads_) {
        for (auto& s : scenes_)
            if (s.get() == scene)
                for (auto* r : std::vector<SceneObject*>(s->roots_))
                    r->destroy();
        runDestructions();
        std::erase_if(scenes_, [target = scene](auto& s) {
            return s.get() == target;
        }); // clang 14: no captured bindings
        if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
        op->isDone = true;
    }
    pendingUnloads_.clear();
    if (pendingLoad_ < 0) return;
    int index = pendingLoad_;
    pendingLoad_ = -1;
    const auto* e = registry_.byIndex(index);
    if (!e) return;
    auto scene = std::make_unique<Scene>(*this, e->name, e->index);
    std::string error;
    if (!buildScene(*scene, *e, error)) {
        lastLoadError_ = e->name + ": " + error;
        Log::error("scene " + e->name + " failed to load; staying in the current scene: " + error);
        dropUnbuilt(*scene);
        return;
    }
    lastLoadError_.clear();
    activate(std::move(scene));
}

std::shared_ptr<AsyncSceneLoad> World::loadSceneInBackground(int index) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->index = index;
    const auto* e = registry_.byIndex(index);
    if (!e) {
        op->error = "no scene is registered at index " + std::to_string(index);
        op->isDone = true;
        Log::error(op->error);
        return op;
    }
    auto scene = std::make_unique<Scene>(*this, e->name, e->index);
    if (!buildScene(*scene, *e, op->error)) {
        Log::error("scene " + e->name + " failed to load: " + op->error);
        dropUnbuilt(*scene);
        op->isDone = true;
        return op;
    }
    op->progress = 0.9f; // built and held until activation is allowed
    held_.push_back({std::move(scene), op});
    return op;
}

void World::activateHeld() {
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (!it->op->allowActivation) continue;
        auto scene = std::move(it->scene);
        auto op = it->op;
        held_.erase(it);
        activate(std::move(scene));
        op->progress = 1;
        op->isDone = true;
        return; // one per frame
    }
}

std::shared_ptr<AsyncSceneUnload> World::unloadSceneInBackground(Scene* scene) {
    auto op = std::make_shared<AsyncSceneUnload>();
    if (!scene || scene == persistent_) {
        op->isDone = true;
        return op;
    }
    pendingUnloads_.push_back({scene, op});
    return op;
}

} // namespace bramble
