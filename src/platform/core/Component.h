#pragma once
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace bramble {

class SceneObject;
class World;
struct Contact;

// Behaviour attached to a scene object. The engine calls the hooks; game components override them.
// Hooks, in the order a component meets them:
//   onCreate   once, when its object first becomes live and active (all objects of a loaded scene are
//              created before any of them starts)
//   onEnable / onDisable   whenever it becomes active-and-enabled, or stops being so
//   onStart    once, before its first frame (or when it is first switched on)
//   onFixedStep each physics step; onUpdate each frame; onContact when a collider starts touching
//   onApplicationPause / onApplicationQuit; onDestroy once, at the end of the frame it was destroyed
class Component : public Lifetime {
  public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    World& world() const;
    template <class T = Component> Handle<T> handle() const {
        return makeHandle(static_cast<T*>(const_cast<Component*>(this)));
    }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in its hierarchy.
    bool activeAndEnabled() const;

    // Timed sequences run by this component. The first segment runs inside this call.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle h);
    void stopAllRoutines();

    // A named operation after `delay` seconds of game time; cancelled with the component.
    void invokeLater(std::string name, float delay, std::function<void()> fn);
    void cancelInvoke(std::string_view name);
    void cancelInvoke(); // all of this component's
    bool isInvoking(std::string_view name) const;

    void destroy(); // removes this component at the end of the frame
    bool destroyRequested() const { return destroyRequested_; }
    bool started() const { return started_; }
    // Its per-frame hook also runs while the level is paused (the pause screen itself).
    bool updatesWhilePaused() const { return updatesWhilePaused_; }
    void setUpdatesWhilePaused(bool on) { updatesWhilePaused_ = on; }

    // Designer name of the class, set by the component registry (empty for code-only components).
    virtual const char* typeName() const { return ""; }

  protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    // A class that leaves these to the base is taken off their frame phase (see World::skipPhase).
    virtual void onFixedStep();
    virtual void onUpdate();
    virtual void onContact(const Contact&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onDestroy() {}

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false; // onEnable ran and onDisable has not
    bool destroyRequested_ = false;
    bool tornDown_ = false; // its disable/destroy hooks have run
    bool updatesWhilePaused_ = false;
    size_t slot_ = 0;              // index in the world's component list
    size_t fixedSlot_ = SIZE_MAX;  // index in the world's physics-step list, if on it
    size_t updateSlot_ = SIZE_MAX; // index in the world's per-frame list, if on it
    size_t classSlot_ = SIZE_MAX;  // index in the world's list of its class
};

} // namespace bramble
