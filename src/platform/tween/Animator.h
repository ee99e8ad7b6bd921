#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace bramble {

class AnimatorClip;

// The animation controller: named integer, bool and trigger parameters. Setting one plays the
// AnimatorClip components of the same object that listen to it (see AnimatorClip). An int or bool
// clip plays when the parameter changes to its value; a trigger stays set until a clip uses it or
// resetTrigger() clears it. A clip that plays again, or another clip on the same channel of the same
// object, replaces the running one from where it is.
class Animator : public Component {
    BRAMBLE_COMPONENT(Animator)
  public:
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const; // 0 when never set
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const; // false when never set
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;

  protected:
    void onStart() override;
    void onDestroy() override;

  private:
    struct Rest {
        Handle<SceneObject> object;
        int channel;
        glm::vec3 position, scale;
        glm::quat rotation;
    };
    struct Running {
        Handle<SceneObject> object;
        int channel;
        TweenId tween;
        SequenceId sequence;
    };
    // Plays every clip of this kind that listens to `name` with `value`; true if any played.
    bool play(int when, const std::string& name, int value);
    void playClip(const AnimatorClip& clip);
    const Rest& restOf(SceneObject& obj, int channel);

    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, bool, std::less<>> bools_;
    std::set<std::string, std::less<>> triggers_;
    std::vector<Rest> rests_; // each channel's value before its first clip: where returns go
    std::vector<Running> running_;
};

} // namespace bramble
