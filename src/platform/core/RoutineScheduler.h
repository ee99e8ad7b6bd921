#pragma once
#include "platform/core/DueQueue.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <functional>
#include <memory>
#include <vector>

namespace bramble {

class Component;
class Time;

// One started routine. Records live in a pool and are reused; `seq` (the start order) names the
// routine a record holds, and is 0 while the record is free. What a pass and a wait touch comes
// first, in one cache line.
struct alignas(64) RoutineRecord {
    uint64_t seq = 0;
    Routine::Handle leaf; // the innermost running nested routine
    RoutineScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    bool pending = false; // done or stopped while running: freed when its resume returns
    bool stopped = false;
    bool done = false;
    bool tied = false;
    uint32_t slot = 0;
    uint64_t sinceFrame = 0;
    uint64_t sinceStep = 0;
    double until = 0;
    uint32_t generation = 1;
    int wakeValue = 0;           // what the last external wake said (see wake)
    Component* runner = nullptr; // valid while the record lives: the runner stops its routines when it goes
    uint32_t prevOfRunner = UINT32_MAX, nextOfRunner = UINT32_MAX; // the runner's routines, linked
    Routine::Handle top;
    RoutineCondition condition;
    Handle<Lifetime> tie; // a second life the routine ends with

    RoutineHandle handle() const { return {(uint64_t(generation) << 32) | (uint64_t(slot) + 1)}; }
};

// Wakes one routine that waits for another system (see RoutineScheduler::suspendUntilWoken).
struct RoutineWaker {
    RoutineScheduler* scheduler = nullptr;
    RoutineHandle routine;
    explicit operator bool() const { return scheduler != nullptr; }
    void wake(int value) const;
};

// Owns every live routine of a world and resumes each at the frame phase its wait names, in the order
// the routines were started. Each phase keeps the list of routines waiting for it, so a pass touches
// only those; waits for a time sit in a queue by due time until it comes, so a pass doesn't touch
// them at all; a handle names its record directly, and a runner links its own routines.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // tie: the routine also stops (at the moment it would next resume) once this reads empty.
    RoutineHandle start(Component& runner, Routine routine, Handle<Lifetime> tie = {});
    void stop(RoutineHandle h);
    void stopAll(const Component& runner);
    bool isRunning(RoutineHandle h) const;
    size_t liveCount() const;

    void resumeDue();          // the routines step of the frame
    void resumeAtEndOfFrame(); // after rendering
    void resumeAfterPhysicsStep();

    // For awaitables of other systems (a tween's end): the suspending routine `h` waits until the
    // waker is used. The waker is empty when h is not a started routine (it then waits for good).
    static RoutineWaker suspendUntilWoken(Routine::Handle h);
    // Resumes such a routine at once; its await reads `value` (wokenWith). Ignored when the routine
    // has ended or waits for something else.
    void wake(RoutineHandle h, int value);
    static int wokenWith(Routine::Handle h);

    const Time& time() const { return time_; }
    uint64_t physicsSteps() const { return physicsSteps_; }

  private:
    friend struct WaitAwaiter;
    friend struct NextFrameAwaiter;
    friend struct Routine::FinalAwaiter;
    static constexpr uint32_t kChunk = 256;
    // Times are compared with a small tolerance so that 3 frames of 1/60 s satisfy a 0.05 s wait.
    static constexpr double kTimeEpsilon = 1e-6;
    static constexpr uint32_t kNone = UINT32_MAX;

    // Routines waiting for one phase, oldest start first. Waits begun since the last pass gather in
    // `incoming` and join at the start of the next, so a pass never resumes what it set waiting.
    struct Entry {
        uint64_t seq;
        uint32_t slot;
        Routine::Handle leaf; // what to resume, read with the entry rather than after the record
    };
    // The routines resuming now, innermost first, on the C++ stack: a release of one of them waits
    // until its resume returns.
    struct Running {
        RoutineRecord* record;
        Running* outer;
    };
    struct WaitList {
        std::vector<Entry> waiting, incoming, scratch;
        bool incomingSorted = true;
        void add(const RoutineRecord& r);
        void absorb();
        bool empty() const { return waiting.empty() && incoming.empty(); }
    };
    // Waits for game or real time, soonest first. A routine stopped meanwhile may leave its entry
    // behind (its seq no longer matches); the queue is swept once those are half of it.
    struct TimeQueue {
        DueQueue<Entry> due;
        void push(double until, const RoutineRecord& r);
        void popDue(double now, WaitList& into);
        void forget(uint64_t seq, const RoutineScheduler& s);
    };

    RoutineRecord& at(uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }
    RoutineRecord* find(RoutineHandle h) const; // null once ended
    bool tieGone(const RoutineRecord& r) const { return r.tied && !r.tie; }
    bool dueInFrame(const RoutineRecord& r) const;
    void beginWait(RoutineRecord& r, WaitKind kind);
    template <class Due> void pass(WaitList& list, Due&& due);
    enum class Check { Drop, Keep, Resume };
    template <class Due> Check check(const Entry& e, Due& due);
    void resumeInPass(Running& run, RoutineRecord* r, Routine::Handle leaf);
    void passFrameEntry(Running& run, Routine::Handle h);
    void requeueFrameWaits(Routine::Handle* begin, Routine::Handle* end);
    bool inFrameList(const Routine::Handle* slot) const;
    bool onStack(const RoutineRecord& r) const;
    WaitList* listFor(WaitKind kind); // the list a wait of this kind joins, if any
    TimeQueue* queueFor(WaitKind kind);
    void resume(RoutineRecord& r) { resume(r, r.leaf); }
    void resume(RoutineRecord& r, Routine::Handle leaf);
    void resumeAside(RoutineRecord& r); // not the frame pass's own: its next-frame wait goes the slow way
    void resumeLeaf(RoutineRecord* r, Routine::Handle leaf);
    void release(RoutineRecord& r);
    void linkToRunner(RoutineRecord& r);
    void unlinkFromRunner(RoutineRecord& r);

    const Time& time_;
    mutable std::vector<std::unique_ptr<RoutineRecord[]>> chunks_;
    std::vector<uint32_t> free_;
    // frameWaits_: every wait of phase 6 but the next-frame waits begun inside the pass itself.
    WaitList frameWaits_, endOfFrameWaits_, physicsWaits_;
    TimeQueue gameTimeWaits_, realTimeWaits_; // join frameWaits_ in the frame they are due
    // Next-frame waits begun in the pass, in start order (the pass resumes in start order, and a
    // routine resumed from inside another's resume waits the slow way). frames_ writes into
    // frameBufs_[frameOut_] (each sized to its capacity), filled up to frames_.at; the pass resumes
    // the range [passBegin_, passEnd_) of the other.
    Routine::FrameCursor frames_;
    std::vector<Routine::Handle> frameBufs_[2];
    uint8_t frameOut_ = 0;
    Routine::Handle* passBegin_ = nullptr;
    Routine::Handle* passEnd_ = nullptr;
    uint64_t passFrame_ = UINT64_MAX; // the frame of the last pass
    Running* running_ = nullptr;
    uint32_t pendingCount_ = 0;
    uint64_t nextSeq_ = 1;
    uint64_t physicsSteps_ = 0;
    size_t live_ = 0;
};

} // namespace bramble
