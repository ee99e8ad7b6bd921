#pragma once
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/core/WorldSystem.h"

#include <any>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bramble {

struct Contact;

// A scene loading in the background; it goes live once `allowActivation` is set.
struct AsyncSceneLoad {
    int index = -1;
    bool allowActivation = false;
    bool isDone = false;
    float progress = 0; // 0.9 once built and held, 1 when live
    std::string error;
};

struct AsyncSceneUnload {
    bool isDone = false;
};

// Everything one running game has: its scenes and objects, time, routines, systems and services.
// One frame is World::step(); docs/frame.md gives the order of its phases. The objects and the frame
// are in World.cpp; the class index, starts and phase lists in WorldComponents.cpp; destruction in
// WorldDestruction.cpp; scene loads in WorldScenes.cpp.
class World {
  public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<SimulatedClock>(), uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    SceneRegistry& sceneRegistry() { return registry_; }

    // Systems are called at their places in the frame; services are looked up by type.
    template <class S, class... Args> S& addSystem(Args&&... args);
    template <class S> S* system() const;
    template <class S> void setService(std::shared_ptr<S> s) { services_[typeid(S)] = std::move(s); }
    template <class S> S* service() const;

    // Objects.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr); // live, in the active scene
    SceneObject* instantiate(const TemplateRef& t, const glm::vec3& position, const glm::quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject* instantiate(const TemplateRef& t, SceneObject* parent = nullptr);
    // Components of a type on objects of the loaded scenes (active ones unless includeInactive), in
    // the order a walk of the scenes meets them: scene, then roots and children in order, parents first.
    template <class T> T* findComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    SceneObject* findObject(std::string_view name) const; // an active object by name
    size_t objectCount() const { return objects_.size(); }
    // Watched objects (SceneObject::watchPlacement) that moved since the last call, each once;
    // destroyed ones are left out.
    void takeMovedObjects(std::vector<SceneObject*>& out);

    // Scenes.
    Scene* activeScene() const { return active_; }
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> scenes() const; // loaded scenes, persistent one last
    // Builds a scene from code now and makes it live and active (tests and tools).
    Scene* openScene(std::string name, const SceneBuilder& build, int index = -1);
    // Carried out after the current frame; code after the request still runs in the old scene.
    void loadScene(std::string_view name);
    void loadScene(int index);
    std::shared_ptr<AsyncSceneLoad> loadSceneInBackground(int index);
    std::shared_ptr<AsyncSceneUnload> unloadSceneInBackground(Scene* scene);
    bool sceneLoadPending() const { return pendingLoad_ >= 0; }
    // How scene files are turned into objects (set by the asset loader).
    using SceneFileLoader = std::function<bool(Scene&, const std::string& path, std::string& error)>;
    void setSceneFileLoader(SceneFileLoader l) { fileLoader_ = std::move(l); }
    // The last scene load error, if any (the game stays in the scene it was in).
    const std::string& lastLoadError() const { return lastLoadError_; }
    // How many scenes have gone live so far (a reload of the same scene counts too).
    uint64_t scenesActivated() const { return scenesActivated_; }

    // Frames.
    void step();
    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    void runFor(double gameSeconds); // steps until this much game time has passed
    void setClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }

    // Application notifications, sent to every live component.
    void sendApplicationPause(bool paused);
    void sendApplicationQuit();

    // While the app is in the background (minimised, hidden, focus lost) step() does nothing, so game
    // time, real-time waits and physics stand where they were. Each change sends the pause
    // notification once; coming back forgets the time spent away.
    void setInBackground(bool away);
    bool inBackground() const { return background_; }
    // While the GPU context is lost nothing runs either, as in the background, until the picture is
    // rebuilt; it is no pause of the app, so no notification goes out. Coming back forgets the time.
    void setGraphicsLost(bool lost);
    bool graphicsLost() const { return graphicsLost_; }
    // The pause screen: the level stands still (no time, physics, routines, tweens or per-frame
    // hooks) while input, the interface, components that update while paused and drawing go on.
    void setLevelPaused(bool paused) { levelPaused_ = paused; }
    bool levelPaused() const { return levelPaused_; }
    // Asked from the game (a quit control); the app's loop ends after the frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void deliverContact(SceneObject& obj, const Contact& contact);

    // Engine internals used by SceneObject and Component.
    void requestDestroy(SceneObject& obj);
    void requestDestroy(Component& c);
    void queueStart(Component& c);
    void makeLive(SceneObject& root);
    void componentCreated(Component& c);
    void keepAcrossLoads(SceneObject& obj);
    void adopt(std::unique_ptr<SceneObject> obj);
    void componentAttached(Component& c);
    void componentDetached(Component& c);
    void reportMoved(SceneObject& obj);
    void forgetMoved(SceneObject& obj);
    bool staging() const { return staging_ > 0; } // objects being built stay unlive until placed
    // The frame phases a component's class may leave to the base. Every component is on each phase's
    // list until its class is seen not to override the hook; from then on no component of that class is.
    enum Phase : uint8_t { FixedStepPhase = 1, UpdatePhase = 2 };
    void skipPhase(Component& c, Phase phase); // called by the base hooks

  private:
    void runPendingStarts();
    void stepPaused();
    void runDestructions();
    void teardown(SceneObject& obj);
    void teardown(Component& c);
    void destroyNow(SceneObject& obj, bool detach = true);
    void runPendingLoad();
    bool buildScene(Scene& scene, const SceneRegistry::Entry& e, std::string& error);
    void activate(std::unique_ptr<Scene> scene);
    void activateHeld();
    void dropUnbuilt(Scene& scene);
    using ClassTest = bool (*)(const Component&);
    std::vector<Component*> findByClass(std::type_index type, ClassTest matches, bool includeInactive) const;
    bool findable(const Component& c, bool includeInactive) const;
    template <class F> void forEachLiveComponent(F&& f);
    template <class F> void forEachLiveComponent(const std::vector<Component*>& list, F&& f);
    void compactPhaseLists();

    std::unique_ptr<Clock> clock_;
    Time time_;
    Random random_;
    RoutineScheduler routines_;
    SceneRegistry registry_;
    SceneFileLoader fileLoader_;
    std::string lastLoadError_;

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    static size_t nextSystemSlot();
    mutable std::vector<std::pair<void*, size_t>> systemCache_; // by class: the system, and the count seen
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;

    std::vector<SceneObject*> moved_; // before the objects: they leave it as they go
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;    // created components in creation order; null once gone
    bool componentHoles_ = false;           // some of components_ are null, to be closed up
    std::vector<Component*> fixedSteppers_; // those whose class may override onFixedStep, same order
    std::vector<Component*> updaters_;      // those whose class may override onUpdate, same order
    std::unordered_map<std::type_index, uint8_t> skippedPhases_; // by class: phases it leaves to the base
    bool phaseListsDirty_ = false;
    // Every component on an object of any scene, by class, so that finding one walks no scene.
    std::unordered_map<std::type_index, size_t> classIndex_; // into classes_
    std::vector<std::vector<Component*>> classes_;
    // By the type asked for: whether each class is one (unknown until the class has a member to ask).
    mutable std::unordered_map<std::type_index, std::vector<int8_t>> matches_;
    std::vector<Handle<Component>> pendingStarts_;
    std::vector<Handle<SceneObject>> pendingDestroyObjects_;
    std::vector<Handle<Component>> pendingDestroyComponents_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistentOwner_;
    Scene* persistent_ = nullptr;
    Scene* active_ = nullptr;
    int pendingLoad_ = -1;
    int staging_ = 0;
    uint64_t scenesActivated_ = 0;
    bool background_ = false;
    bool graphicsLost_ = false;
    bool levelPaused_ = false;
    bool quitRequested_ = false;
    struct Held {
        std::unique_ptr<Scene> scene;
        std::shared_ptr<AsyncSceneLoad> op;
    };
    std::vector<Held> held_;
    std::vector<std::pair<Scene*, std::shared_ptr<AsyncSceneUnload>>> pendingUnloads_;
};

template <class S, class... Args> S& World::addSystem(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
}

template <class S> S* World::system() const {
    // Looked up once per class, not walked with casts on every call; a class not found is looked
    // up again once more systems are added (there is no removing one).
    static const size_t slot = nextSystemSlot();
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1, {nullptr, SIZE_MAX});
    auto& [found, seen] = systemCache_[slot];
    if (seen != systems_.size()) {
        found = nullptr;
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) {
                found = t;
                break;
            }
        seen = systems_.size();
    }
    return static_cast<S*>(found);
}

template <class S> S* World::service() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
}

template <class T> T* World::findComponent(bool includeInactive) const {
    auto all = findComponents<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T> std::vector<T*> World::findComponents(bool includeInactive) const {
    auto matches = +[](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    std::vector<T*> out;
    for (Component* c : findByClass(typeid(T), matches, includeInactive))
        out.push_back(dynamic_cast<T*>(c));
    return out;
}

} // namespace bramble
