#pragma once
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace bramble {

class Component;
class Time;

struct RoutineRecord {
    uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* runner = nullptr; // valid while the record lives: the runner stops its routines when it goes
    Routine::Handle top;
    Routine::Handle leaf; // the innermost running nested routine
    WaitKind wait = WaitKind::None;
    double until = 0;
    uint64_t sinceFrame = 0;
    uint64_t sinceStep = 0;
    std::function<bool()> condition;
    bool running = false;
    bool stopped = false;
    bool done = false;
};

// Owns every live routine of a world and resumes each at the frame phase its wait names.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();

    RoutineHandle start(Component& runner, Routine routine);
    void stop(RoutineHandle h);
    void stopAll(const Component& runner);
    bool isRunning(RoutineHandle h) const;
    size_t liveCount() const;

    void resumeDue();          // the routines step of the frame
    void resumeAtEndOfFrame(); // after rendering
    void resumeAfterPhysicsStep();

    const Time& time() const { return time_; }
    uint64_t physicsSteps() const { return physicsSteps_; }

  private:
    friend struct WaitAwaiter;
    bool due(const RoutineRecord& r) const;
    void setWait(RoutineRecord& r, WaitKind kind);
    void resume(RoutineRecord& r);
    void release(RoutineRecord& r);
    void compact();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineRecord>> records_;
    // Each runner's unreleased routines, so that a runner going away doesn't walk every routine.
    std::unordered_map<const Component*, std::vector<RoutineRecord*>> byRunner_;
    uint64_t nextId_ = 1;
    uint64_t physicsSteps_ = 0;
    int iterating_ = 0;
    // So that a frame's phases skip their pass when no routine waits for them, and compaction runs
    // only after a routine ended.
    size_t endOfFrameWaits_ = 0;
    size_t physicsWaits_ = 0;
    bool finished_ = false;
};

} // namespace bramble
