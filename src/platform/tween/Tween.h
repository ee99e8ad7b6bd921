#pragma once
#include "platform/core/Handle.h"
#include "platform/core/InlineFunction.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenValue.h"

#include <cstdint>

namespace bramble {

class SceneObject;
class Component;
class TweenSystem;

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

// What a tween writes. Custom goes through a setter, Field straight into a value; the others act on
// the target's transform.
enum class TweenProperty : uint8_t {
    Custom,
    Field,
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

// What the tween phase reads every frame, packed together so that a pass over the live tweens walks
// memory in order. The rest of a tween (loops, callables, handles) is only touched at its start, at a
// loop's end and at its end.
struct TweenCore {
    enum class State : uint8_t { Free, Live, Dead };
    enum Flags : uint8_t {
        kStarted = 1,
        kHasFrom = 2,
        kRealTime = 4,
        kGuarded = 8,     // ends with a component too
        kInSequence = 16, // played by a sequence, not by the pass
        kYoyo = 32,
        kBackwards = 64, // a yoyo's odd loop
    };
    // How the tween phase runs it. Every path but General needs it live, started, with no delay left,
    // a duration and played by the pass; the float ones also a float field, that ease and no guard.
    // Back to General on whatever changes that (an end, a new delay or ease, joining a sequence).
    enum class Pass : uint8_t { General, Steady, FloatLinear, FloatInQuad, FloatOutQuad };
    glm::vec4 from{0};
    glm::vec4 to{0};
    Handle<SceneObject> target; // reading it is two plain loads
    void* field = nullptr;      // what a Field tween writes
    float elapsed = 0;          // within the current loop
    float duration = 0;
    float delay = 0;
    State state = State::Free;
    TweenProperty property = TweenProperty::Custom;
    TweenValueKind kind = TweenValueKind::Float;
    Ease ease = kDefaultEase;
    uint8_t flags = 0;
    Pass pass = Pass::General;

    bool has(uint8_t f) const { return (flags & f) != 0; }
    void set(uint8_t f, bool on) { flags = on ? uint8_t(flags | f) : uint8_t(flags & ~f); }
};

// One tween in the pool. Made by TweenSystem; configure it with the chained setters right after.
// The reference is good until the next tween phase; keep id() to name it later.
class Tween {
  public:
    using Getter = InlineFunction<glm::vec4()>;
    using Setter = InlineFunction<void(const glm::vec4&)>;
    using Callback = InlineFunction<void()>;

    Tween& setEase(Ease e) {
        core_->ease = e;
        core_->pass = TweenCore::Pass::General;
        return *this;
    }
    // count: loops in all (1 = play once), -1 for endless.
    Tween& setLoops(int count, LoopType type = LoopType::Restart) {
        loops_ = count == 0 ? 1 : count;
        core_->set(TweenCore::kYoyo, type == LoopType::Yoyo);
        return *this;
    }
    Tween& setDelay(float seconds) {
        core_->delay = seconds > 0 ? seconds : 0;
        core_->pass = TweenCore::Pass::General;
        return *this;
    }
    // Real time ignores the time scale (pause menus, slow motion).
    Tween& setUseRealTime(bool on = true) {
        core_->set(TweenCore::kRealTime, on);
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
    const Handle<SceneObject>& target() const { return core_->target; }
    TweenProperty property() const { return core_->property; }
    Ease ease() const { return core_->ease; }
    float duration() const { return core_->duration; }
    int loops() const { return loops_; }
    LoopType loopType() const { return core_->has(TweenCore::kYoyo) ? LoopType::Yoyo : LoopType::Restart; }
    bool started() const { return core_->has(TweenCore::kStarted); }
    bool inSequence() const { return sequence_ != UINT32_MAX; }
    TweenSystem& system() const { return *system_; }

  private:
    friend class TweenSystem;
    friend class Sequence;

    Tween& setFromPacked(const glm::vec4& v, TweenValueKind kind);
    void reset();
    bool live() const { return core_->state == TweenCore::State::Live; }

    TweenCore* core_ = nullptr;
    TweenSystem* system_ = nullptr;
    int loops_ = 1;
    int loopsDone_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint32_t sequence_ = UINT32_MAX; // slot of the sequence that plays it
    uint32_t waiters_ = 0;           // routines awaiting its end
    Handle<Component> guard_;
    Getter getter_;
    Setter setter_;
    Callback onComplete_;
};

} // namespace bramble
