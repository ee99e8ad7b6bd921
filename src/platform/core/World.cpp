// The world's objects and its frame; components, destruction and scenes have files of their own.
#include "platform/core/World.h"

#include "platform/core/DelayedCalls.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

#include <atomic>
#include <functional>

namespace bramble {

size_t World::nextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

World::World(std::unique_ptr<Clock> clock, uint64_t seed)
    : clock_(std::move(clock)), random_(seed), routines_(time_) {
    // The persistent scene is live from the start and kept outside scenes_, so clearing that list
    // on a scene change leaves it alone.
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
    // Held scenes never went live, so what is left of them is freed without the teardown hooks.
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
    // Last, matching the rank findByClass gives to objects of the persistent scene.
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
    // The parent decides the scene, so a child of a kept object is created in the persistent scene
    // and not in the active one.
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
        // Called for its side effect: createObject opens the "Untitled" scene. The placeholder
        // itself goes with the next destructions.
        createObject("Untitled root")->destroy();
        target = active_;
    }
    // A counter and not a flag, so that a build started inside another leaves staging on when the
    // inner one ends.
    ++staging_;
    SceneObject* root = t->build(*target, parent);
    --staging_;
    if (!root) return nullptr;
    // Placed before going live, so that creation hooks already see the final position and
    // rotation.
    root->setPosition(position);
    root->setRotation(rotation);
    // In a scene or under a parent that isn't live yet, the tree stays as built and goes live
    // later, when makeLive marks everything below that root.
    if (target->live_ && (!parent || parent->live_)) makeLive(*root);
    return root;
}

SceneObject* World::instantiate(const TemplateRef& t, SceneObject* parent) {
    // An empty template is passed on to the other overload just for its error message and null
    // result. Otherwise this one keeps the position and rotation the template built.
    if (!t) return instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0), parent);
    ++staging_;
    Scene* target = parent ? parent->scene() : active_;
    if (!target) {
        // Lowered around the placeholder, which belongs to the newly opened live scene and not to
        // this build.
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

// Objects due for destruction are skipped at once. When several share a name, the one returned
// depends on their slots, which destroyNow reshuffles.
SceneObject* World::findObject(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && o->activeInHierarchy() && !o->destroyRequested()) return o.get();
    return nullptr;
}

void World::adopt(std::unique_ptr<SceneObject> obj) {
    // The slot lets destroyNow remove the object without a search; whatever moves an entry of
    // objects_ must update it.
    obj->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
}

void World::makeLive(SceneObject& root) {
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.live_ = true;
        for (auto* c : o.children_)
            mark(*c);
    };
    // The whole tree is marked before any hook runs, so a hook that instantiates under another
    // object of the tree gets a live result.
    mark(root);
    root.refreshActiveInHierarchy(root.parent_ ? root.parent_->activeInHierarchy_ : true);
}

template <class F> void World::forEachLiveComponent(F&& f) {
    forEachLiveComponent(components_, std::forward<F>(f));
}

template <class F> void World::forEachLiveComponent(const std::vector<Component*>& list, F&& f) {
    size_t n = list.size(); // components created now wait for the next frame
    // By index, because a callback may append to the list and move its storage. Entries can be
    // null until the lists are compacted.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->activeAndEnabled()) f(*c);
    }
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
    // Counts the frame with a zero delta, so game and real time both stand still. Physics,
    // routines, delayed calls and late updates are left out.
    time_.advance(0);
    for (auto& s : systems_)
        s->beginFrame();
    // Pending starts don't run while paused, so a component created now isn't updated before the
    // pause ends, even with updatesWhilePaused_ set.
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
    // Walks the full list and not the update list, so components that skip updates are told as
    // well.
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
    // The size is read again each time because a hook may add components to the object. Being
    // created is enough here, so a contact can arrive before onStart.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->created_ && c->activeAndEnabled()) c->onContact(contact);
    }
}

} // namespace bramble
