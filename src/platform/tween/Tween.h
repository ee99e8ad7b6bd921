#pragma once
#include "platform/core/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/InlineFunction.h"
#include "platform/tween/TweenValue.h"

#include <cstdint>

namespace bramble {

class SceneObject;
class Component;

enum class LoopType : uint8_t {
    Restart, // each loop runs from the start value again
    Yoyo,    // forwards, then backwards, alternately
};

// Names a tween safely across frames: reads as inactive once the tween has ended and its slot is reused.
struct TweenId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != UINT32_MAX; }
    bool operator==(const TweenId&) const = default;
};

// What a tween writes. Custom goes through a getter and setter; the others act on the target's transform.
enum class TweenProperty : uint8_t {
    Custom,
    Position, // world
    LocalPosition,
    PositionX, // world X
    PositionY, // world Y
    LocalPositionY,
    LocalScale,
    Rotation, // world
    LocalRotation,
    LookAt, // world rotation that faces a point (the end rotation is found when the tween starts)
};

// One tween in the pool. Made by TweenSystem; configure it with the chained setters right after.
// The reference is good until the next tween phase; keep id() to name it later.
class Tween {
  public:
    using Getter = InlineFunction<glm::vec4()>;
    using Setter = InlineFunction<void(const glm::vec4&)>;
    using Callback = InlineFunction<void()>;

    Tween& setEase(Ease e) {
        ease_ = e;
        return *this;
    }
    // count: loops in all (1 = play once), -1 for endless.
    Tween& setLoops(int count, LoopType type = LoopType::Restart) {
        loops_ = count == 0 ? 1 : count;
        loopType_ = type;
        return *this;
    }
    Tween& setDelay(float seconds) {
        delay_ = seconds > 0 ? seconds : 0;
        return *this;
    }
    // Real time ignores the time scale (pause menus, slow motion).
    Tween& setUseRealTime(bool on = true) {
        realTime_ = on;
        return *this;
    }
    // Runs once, after the last loop, with the final value applied; never for a tween whose target went.
    template <class F> Tween& onComplete(F&& fn) {
        onComplete_ = std::forward<F>(fn);
        return *this;
    }
    // Start from this value instead of the one the property has when the tween starts.
    template <Tweenable T> Tween& setFrom(const T& v) {
        return setFromPacked(TweenValue<T>::pack(v), TweenValue<T>::kind);
    }

    TweenId id() const { return {slot_, generation_}; }
    const Handle<SceneObject>& target() const { return target_; }
    TweenProperty property() const { return property_; }
    Ease ease() const { return ease_; }
    float duration() const { return duration_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    bool started() const { return started_; }
    bool inSequence() const { return sequence_ != UINT32_MAX; }

  private:
    friend class TweenSystem;
    friend class Sequence;
    enum class State : uint8_t { Free, Live, Dead };

    Tween& setFromPacked(const glm::vec4& v, TweenValueKind kind);
    void reset();

    // Hot data first.
    State state_ = State::Free;
    TweenProperty property_ = TweenProperty::Custom;
    TweenValueKind kind_ = TweenValueKind::Float;
    Ease ease_ = kDefaultEase;
    LoopType loopType_ = LoopType::Restart;
    bool started_ = false;
    bool hasFrom_ = false;
    bool realTime_ = false;
    bool hasGuard_ = false;
    int loops_ = 1;
    int loopsDone_ = 0;
    float duration_ = 0;
    float elapsed_ = 0; // within the current loop
    float delay_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint32_t sequence_ = UINT32_MAX; // slot of the sequence that plays it
    glm::vec4 from_{0};
    glm::vec4 to_{0};
    Handle<SceneObject> target_;
    Handle<Component> guard_;
    Getter getter_;
    Setter setter_;
    Callback onComplete_;
};

} // namespace bramble
