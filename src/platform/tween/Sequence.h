#pragma once
#include "platform/core/Handle.h"
#include "platform/core/InlineFunction.h"

#include <cstdint>
#include <vector>

namespace bramble {

class SceneObject;
class Tween;
class TweenSystem;

struct SequenceId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != UINT32_MAX; }
    bool operator==(const SequenceId&) const = default;
};

// Tweens, pauses and calls one after another. Made by TweenSystem::sequence(); it waits until play().
// Each tween starts (reads its start value) when the sequence reaches it; time left over when one item
// ends carries into the next, so timings add up exactly. The tweens belong to the sequence: they do
// not run on their own, and end with it.
class Sequence {
  public:
    using Callback = InlineFunction<void()>;

    Sequence& append(Tween& tween);
    Sequence& appendInterval(float seconds);
    template <class F> Sequence& appendCallback(F&& fn) {
        Item& it = items_.emplace_back();
        it.kind = Item::Kind::Call;
        it.fn = std::forward<F>(fn);
        return *this;
    }
    template <class F> Sequence& onComplete(F&& fn) {
        onComplete_ = std::forward<F>(fn);
        return *this;
    }
    Sequence& setUseRealTime(bool on = true) {
        realTime_ = on;
        return *this;
    }
    Sequence& play() {
        playing_ = true;
        return *this;
    }

    SequenceId id() const { return {slot_, generation_}; }
    const Handle<SceneObject>& target() const { return target_; }
    bool playing() const { return playing_; }
    size_t size() const { return items_.size(); }
    TweenSystem& system() const { return *system_; }

  private:
    friend class TweenSystem;
    enum class State : uint8_t { Free, Live, Dead };
    struct Item {
        enum class Kind : uint8_t { Tween, Interval, Call } kind = Kind::Interval;
        uint32_t tweenSlot = 0;
        uint32_t tweenGeneration = 0;
        float seconds = 0;
        Callback fn;
    };
    void reset();

    TweenSystem* system_ = nullptr;
    State state_ = State::Free;
    bool playing_ = false;
    bool realTime_ = false;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint32_t waiters_ = 0;    // routines awaiting its end
    size_t current_ = 0;      // the item playing
    bool inInterval_ = false; // the current item is an interval that has begun
    bool waiting_ = false;    // in the system's queue of interval ends: the pass skips it
    double intervalEnd_ = 0;  // on the system's clock of this sequence's time
    uint64_t stamp_ = 0;      // creation order, to find its entry in the pass's list
    Handle<SceneObject> target_;
    std::vector<Item> items_; // keeps its capacity across uses of the slot
    Callback onComplete_;
};

} // namespace bramble
