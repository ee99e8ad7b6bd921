#pragma once

namespace bramble {

class Scene;

// An engine subsystem (input, physics, tweens, camera rig, renderer) that the world calls at its
// place in the frame; see docs/frame.md. Systems run in the order they were added.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void beginFrame() {}             // input
    virtual void simulate(float /*step*/) {} // one physics step, then its contacts
    virtual void afterRoutines() {}          // tweens
    virtual void lateUpdate() {}             // camera rig
    virtual void render() {}
    virtual void sceneActivated(Scene&) {} // after a scene went live (navigation meshes)
};

} // namespace bramble
