#pragma once
#include "platform/core/DueQueue.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/WorldSystem.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenTarget.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace bramble {

class Time;
class World;
class TweenSystem;

// How an awaited tween or sequence ended: its last value written and its completion run, or not
// (stopped without completing, its target gone, or it had ended before the await).
enum class TweenEnd : uint8_t { Completed, Stopped };

// `co_await tween` (or a sequence, or tweens.whenDone(id)) in a routine: resumes in the tween phase
// of the frame the tween ends, after that pass, or at once from inside stop() / stopAll().
struct TweenAwaiter {
    TweenSystem* system = nullptr;
    uint32_t entry = UINT32_MAX;
    uint32_t generation = 0;
    Routine::Handle routine{};
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) noexcept;
    TweenEnd await_resume() const noexcept;
};
TweenAwaiter operator co_await(Tween& t);
TweenAwaiter operator co_await(Sequence& s);

// Runs every tween and sequence of a world once per frame, after routines and delayed calls (see
// docs/frame.md), in order of creation, so completions that fall in the same frame run in that order.
// Tweens and sequences come from pools sized at start-up; a warm pool allocates nothing per tween
// as long as callables fit in their inline space (64 bytes of captures).
//
//   tweens.move(obj, {0, 2, 0}, 0.5f).setEase(Ease::OutBack).setLoops(2, LoopType::Yoyo).onComplete(fn);
//   tweens.floatTo(obj, [&]{ return v; }, [&](float x){ v = x; }, 1.0f, 0.3f);
class TweenSystem final : public WorldSystem {
  public:
    static constexpr size_t kDefaultTweens = 3000;
    static constexpr size_t kDefaultSequences = 200;

    explicit TweenSystem(const Time& time, size_t tweens = kDefaultTweens,
                         size_t sequences = kDefaultSequences);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The world's tween system, or null when the world was made without tweens.
    static TweenSystem* of(const World& world);

    // Grows the pools to at least these sizes (they never shrink). A scene load calls it with what the
    // level needs, so that play never waits for a pool to grow; pools still grow on their own when
    // they run out, and growths() counts those times.
    void reserve(size_t tweens, size_t sequences);
    void setCapacity(size_t tweens, size_t sequences) { reserve(tweens, sequences); }
    size_t tweenCapacity() const { return tweenCount_; }
    size_t sequenceCapacity() const { return sequences_.size(); }
    size_t growths() const { return growths_; }

    // Transform tweens. The start value is read when the tween starts (after its delay) unless
    // setFrom() gives one.
    Tween& move(SceneObject& target, const glm::vec3& to, float duration); // world position
    Tween& moveLocal(SceneObject& target, const glm::vec3& to, float duration);
    Tween& moveX(SceneObject& target, float to, float duration); // world X
    Tween& moveY(SceneObject& target, float to, float duration); // world Y
    Tween& moveLocalY(SceneObject& target, float to, float duration);
    Tween& scale(SceneObject& target, float to, float duration); // uniform local scale
    Tween& scale(SceneObject& target, const glm::vec3& to, float duration);
    Tween& rotate(SceneObject& target, const glm::quat& to, float duration); // world rotation
    Tween& rotateLocal(SceneObject& target, const glm::quat& to, float duration);
    Tween& lookAt(SceneObject& target, const glm::vec3& point, float duration); // +Z turns to the point

    // Any value through a getter (read when the tween starts) and a setter: float, int, vec2, vec3,
    // vec4, Color, quat. The target decides the tween's lifetime.
    template <Tweenable T, class G, class S>
    Tween& valueTo(const TweenTarget& target, G&& get, S&& set, const T& to, float duration) {
        Tween& t =
            make(target, TweenProperty::Custom, TweenValue<T>::kind, TweenValue<T>::pack(to), duration);
        t.getter_ = [g = std::forward<G>(get)]() { return TweenValue<T>::pack(g()); };
        t.setter_ = [s = std::forward<S>(set)](const glm::vec4& v) { s(TweenValue<T>::unpack(v)); };
        return t;
    }
    // Straight into a value (float, int, vec2, vec3, vec4 or quat) that lives as long as the target:
    // no getter or setter call per frame. The value is read when the tween starts.
    template <Tweenable T> Tween& valueAt(const TweenTarget& target, T& field, const T& to, float duration) {
        static_assert(!std::is_same_v<T, Color>, "a Color is written through valueTo");
        Tween& t = make(target, TweenProperty::Field, TweenValue<T>::kind, TweenValue<T>::pack(to), duration);
        t.core_->field = &field;
        return t;
    }
    // From a given value, with no getter.
    template <Tweenable T, class S>
    Tween& value(const TweenTarget& target, const T& from, const T& to, float duration, S&& set) {
        Tween& t =
            make(target, TweenProperty::Custom, TweenValue<T>::kind, TweenValue<T>::pack(to), duration);
        t.setter_ = [s = std::forward<S>(set)](const glm::vec4& v) { s(TweenValue<T>::unpack(v)); };
        return t.setFrom(from);
    }
    template <class G, class S> Tween& floatTo(const TweenTarget& t, G&& g, S&& s, float to, float d) {
        return valueTo<float>(t, std::forward<G>(g), std::forward<S>(s), to, d);
    }
    template <class G, class S> Tween& intTo(const TweenTarget& t, G&& g, S&& s, int to, float d) {
        return valueTo<int>(t, std::forward<G>(g), std::forward<S>(s), to, d);
    }
    template <class G, class S> Tween& colorTo(const TweenTarget& t, G&& g, S&& s, const Color& to, float d) {
        return valueTo<Color>(t, std::forward<G>(g), std::forward<S>(s), to, d);
    }
    template <class G, class S>
    Tween& vec4To(const TweenTarget& t, G&& g, S&& s, const glm::vec4& to, float d) {
        return valueTo<glm::vec4>(t, std::forward<G>(g), std::forward<S>(s), to, d);
    }

    // A sequence tied to a target; fill it, then play().
    Sequence& sequence(const TweenTarget& target);

    // Stopping. complete = apply the final value and run the completion (for a sequence: finish every
    // item left in order, then its completion). Unknown or ended ids are ignored.
    void stop(TweenId id, bool complete = false);
    void stop(SequenceId id, bool complete = false);
    // Every tween and sequence tied to this object (not its children).
    void stopAll(const SceneObject& target, bool complete = false);
    TweenAwaiter whenDone(TweenId id);
    TweenAwaiter whenDone(SequenceId id);
    bool isActive(TweenId id) const;
    bool isActive(SequenceId id) const;
    bool isTweening(const SceneObject& target) const;
    Tween* find(TweenId id);
    Sequence* find(SequenceId id);
    size_t liveTweens() const; // including those inside sequences
    size_t liveSequences() const;

    // One tween phase; the world calls it with its frame deltas (benchmarks call it directly).
    void update(float gameDelta, float realDelta);
    void afterRoutines() override;

  private:
    friend class Sequence;
    friend struct TweenAwaiter;
    static constexpr uint32_t kChunk = 512;
    static constexpr uint32_t kSequenceBit = 0x8000'0000u;
    static constexpr uint32_t kWaitingBit = 0x4000'0000u; // a sequence in an interval: the pass skips it
    static uint32_t slotOf(uint32_t entry) { return entry & ~(kSequenceBit | kWaitingBit); }
    // The hot records of a chunk side by side, the rest of each tween apart.
    struct Chunk {
        TweenCore core[kChunk];
        Tween tween[kChunk];
    };

    TweenCore& coreAt(uint32_t slot) { return chunks_[slot / kChunk]->core[slot % kChunk]; }
    Tween& tweenAt(uint32_t slot) { return chunks_[slot / kChunk]->tween[slot % kChunk]; }
    const Tween& tweenAt(uint32_t slot) const { return chunks_[slot / kChunk]->tween[slot % kChunk]; }
    Tween& make(const TweenTarget& target, TweenProperty p, TweenValueKind kind, const glm::vec4& to,
                float duration);
    Tween& transformTween(SceneObject& target, TweenProperty p, TweenValueKind kind, const glm::vec4& to,
                          float d);
    void growTweens(size_t count);
    void growSequences(size_t count);
    SceneObject* liveTarget(const TweenCore& c, uint32_t slot) const; // null once the target or guard went
    void begin(TweenCore& c, uint32_t slot, SceneObject& obj);
    void apply(TweenCore& c, uint32_t slot, SceneObject& obj, float eased);
    void applyFinal(TweenCore& c, uint32_t slot, SceneObject& obj);
    // Advances by dt. Returns the time left over once it has ended (completed or gone), else -1.
    float advance(TweenCore& c, uint32_t slot, float dt);
    float endLoop(TweenCore& c, uint32_t slot, SceneObject& obj);
    bool steadyStep(TweenCore& c, uint32_t slot, float dt);
    void applySteady(TweenCore& c, uint32_t slot, SceneObject& obj, float eased);
    bool floatStep(TweenCore& c, float dt);
    void choosePass(TweenCore& c);
    void finish(TweenCore& c, uint32_t slot, bool runCompletion);
    void kill(uint32_t slot);
    void completeTween(uint32_t slot);
    void updateSequence(Sequence& s, float dt);
    void waitForIntervalEnd(Sequence& s);
    void resumeDueIntervals();
    void forgetWait(Sequence& s);
    void unmarkWaiting(const Sequence& s);
    void pushOrder(uint32_t entry);
    void prune();
    void completeSequence(Sequence& s);
    void endSequence(Sequence& s);
    void killSequence(Sequence& s);
    bool sequenceTargetAlive(const Sequence& s) const;
    Tween* memberTween(const Sequence::Item& it);
    void release(uint32_t entry);
    bool entryActive(uint32_t entry, uint32_t generation) const;
    void addWaiter(uint32_t entry, uint32_t generation, Routine::Handle h);
    void ended(uint32_t entry, uint32_t generation, uint32_t& waiters, TweenEnd how);
    void wakeWaiters(); // the routines of the tweens that ended, once the system's state is whole

    const Time& time_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    size_t tweenCount_ = 0;
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::vector<uint32_t> freeTweens_;
    std::vector<uint32_t> freeSequences_;
    // Live tweens (slot) and sequences (slot | kSequenceBit) in creation order, and the creation
    // stamp of each.
    std::vector<uint32_t> order_;
    std::vector<uint64_t> orderStamps_;
    uint64_t nextStamp_ = 0;
    // Seconds of game and real time the tween phase has run, and the sequences waiting in an interval
    // on each clock, soonest end first. A sequence stopped meanwhile leaves its entry behind (its
    // generation or wait no longer matches); the queue is swept once those are half of it.
    struct IntervalEnd {
        uint32_t slot;
        uint32_t generation;
    };
    double clocks_[2] = {0, 0};
    DueQueue<IntervalEnd> intervalEnds_[2];
    size_t growths_ = 0;
    bool pruneDue_ = false; // something ended or joined a sequence: order_ needs a sweep
    // Routines awaiting a tween (slot) or a sequence (slot | kSequenceBit) of this generation.
    struct Waiter {
        uint32_t entry;
        uint32_t generation;
        RoutineWaker waker;
    };
    std::vector<Waiter> waiters_;
    std::vector<std::pair<RoutineWaker, TweenEnd>> wakes_, waking_;
};

} // namespace bramble
