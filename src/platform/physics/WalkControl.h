#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace bramble {

class SceneObject;

enum class NavigatorState { Idle, Seeking, OnPath };

// Walks its object (origin at the feet) along a navigation-mesh path to a target object: to
// `target`, or else to the first active object tagged `targetTag`. It stops once within
// stoppingDistance (horizontally) and turns to face where it goes. Switched off, it stands still.
// Idle: not walking; Seeking: has a target but no path yet (or the target is out of reach);
// OnPath: walking a path.
class WalkControl : public Component {
    BRAMBLE_COMPONENT(WalkControl)
  public:
    Handle<SceneObject> target;
    std::string targetTag = "MainCamera";
    float speed = 1.5f;
    float stoppingDistance = 1.0f;
    float turnSpeed = 360;      // degrees per second
    float repathSeconds = 0.5f; // how often the path is asked for again while walking
    static void declareSettings(Settings<WalkControl>& s);

    NavigatorState navigatorState() const { return state_; }
    const std::vector<glm::vec3>& path() const { return path_; }
    float remainingDistance() const;
    void setTarget(Handle<SceneObject> t) {
        target = std::move(t);
        repathAt_ = 0;
    }
    SceneObject* currentTarget() const;

  protected:
    void onDisable() override;
    void onFixedStep() override;

  private:
    bool repath(const glm::vec3& goal);

    NavigatorState state_ = NavigatorState::Idle;
    std::vector<glm::vec3> path_; // corners still ahead, the next first
    double repathAt_ = 0;
};

} // namespace bramble
