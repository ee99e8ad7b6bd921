#pragma once
#include "platform/core/Coroutine.h"
#include "platform/core/RoutineCondition.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace bramble {

struct RoutineRecord;
class RoutineScheduler;

// A timed sequence: a C++20 coroutine that reads top to bottom like the steps it implements.
//   Routine Blink() { co_await waitSeconds(0.5f); ...; co_await Other(); }
// Started by a component (Component::startRoutine), which is its runner; the first segment runs at once.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    // While the scheduler's frame pass runs, a next-frame wait is one store here: `at` is where the
    // next handle goes. Closed (at == end) at any other time, so the wait takes the slower way then.
    struct FrameCursor {
        Handle* at = nullptr;
        Handle* end = nullptr;
        static FrameCursor closed; // what a routine that was never started points at
    };

    // record, frames, seq and tied are copied from the record (and from parent to nested child) so
    // that a next-frame wait reaches its list without reading the record.
    struct promise_type {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<promise_type> parent;
        FrameCursor* frames = &FrameCursor::closed;
        Handle* frameSlot = nullptr; // where its next-frame wait sits, for a stop to empty it
        uint64_t seq = 0;
        bool tied = false;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    bool valid() const { return bool(h_); }

    // Awaiting a routine runs it as a nested sequence: its first segment at once, the caller resumes
    // when it ends. Stopping the caller stops it too.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & { return {h_}; }
    NestedAwaiter operator co_await() && { return {h_}; }

  private:
    friend class RoutineScheduler;
    Handle release() { return std::exchange(h_, {}); }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

inline Routine::FrameCursor Routine::FrameCursor::closed;

// Identifies a started routine (its record's slot and generation); stays valid, and harmless, after
// it ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// External: woken by something other than the scheduler (a tween ending), see RoutineScheduler::wake.
enum class WaitKind : uint8_t {
    None,
    GameTime,
    RealTime,
    NextFrame,
    EndOfFrame,
    PhysicsStep,
    Condition,
    External
};

// The awaitables. Each resumes no earlier than the next frame, except the end-of-frame and physics waits.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    RoutineCondition condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled); resumes on the first frame at or after the moment.
inline WaitAwaiter waitSeconds(double s) {
    return {WaitKind::GameTime, s, {}};
}
// Seconds of real time, unaffected by the time scale (also at scale 0).
inline WaitAwaiter waitRealSeconds(double s) {
    return {WaitKind::RealTime, s, {}};
}
// The most common wait, its own type so that a routine's frame keeps nothing for it. Inside the
// frame pass it is an append to the pass's list; elsewhere it waits like the others.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        Routine::FrameCursor& c = *p.frames;
        if (c.at != c.end) [[likely]] {
            p.frameSlot = c.at;
            *c.at++ = h;
        } else {
            waitOutsidePass(h);
        }
    }
    void await_resume() const noexcept {}
    operator WaitAwaiter() const { return {WaitKind::NextFrame, 0, {}}; }
    static void waitOutsidePass(Routine::Handle h) noexcept;
};
inline NextFrameAwaiter nextFrame() {
    return {};
}
inline WaitAwaiter endOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline WaitAwaiter nextPhysicsStep() {
    return {WaitKind::PhysicsStep, 0, {}};
}
// Checked once per frame (from the next frame on) until it holds.
template <class F> WaitAwaiter waitUntil(F&& condition) {
    return {WaitKind::Condition, 0, RoutineCondition(std::forward<F>(condition))};
}

} // namespace bramble
