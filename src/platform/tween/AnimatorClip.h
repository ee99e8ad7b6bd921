#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Ease.h"

#include <glm/glm.hpp>
#include <string>

namespace bramble {

// One small animation of an Animator on the same object: when its parameter fires, tween a local
// transform channel of the object, of a named child, or of another object (the player's death
// moves the camera) to a value, optionally coming back, once or
// a number of times. A Start clip plays when its animator starts (idle motion: a bob, a sway).
class AnimatorClip : public Component {
    BRAMBLE_COMPONENT(AnimatorClip)
  public:
    enum class When { Trigger, Int, Bool, Start }; // what starts the clip
    enum class Channel { LocalPosition, LocalRotation, LocalScale };

    std::string parameter; // the parameter's name
    When when = When::Trigger;
    int value = 1;              // Int: the value that plays it; Bool: 1 true, 0 false
    Handle<SceneObject> target; // the object it moves; none: the animator's own
    std::string child;          // path below the target ("a/b"); empty: the target itself
    Channel channel = Channel::LocalPosition;
    glm::vec3 to{0}; // LocalRotation: Euler angles in degrees
    float duration = 0.3f;
    Ease ease = kDefaultEase;
    bool returning = false; // go back to the rest value afterwards, same duration and ease
    int loops = 1;          // plays in all (out and back once each when returning); -1 endless
    bool useRealTime = false;

    static void declareSettings(Settings<AnimatorClip>& s);
};

} // namespace bramble
