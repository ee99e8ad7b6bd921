#include "Journal.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bramble::testing {
namespace {

// Writes the frame it resumed on.
Routine resumeAfter(WaitAwaiter wait, const Time* time, int* frame) {
    co_await wait;
    *frame = int(time->frameCount());
}

TEST(RoutineWaits, ResumeOnTheFrameTheirWaitNames) {
    struct Case {
        const char* name;
        // A factory rather than a finished wait, so the loop makes a fresh one for the case after
        // its time scale is set.
        std::function<WaitAwaiter()> wait;
        float timeScale;
        int frame; // -1: still waiting after 20 frames
    };
    bool never = false;
    // With frames of 1/60 s, 0.05 s takes 3 frames; at half speed a frame brings only 1/120 s, so
    // it takes 6. Frame 1 ends at 0.0167 s, short of a 0.02 s physics step, and frame 2 at 0.0333
    // s, which covers one.
    const Case cases[] = {
        {"0.05 s of game time at 60 fps", [] { return waitSeconds(0.05); }, 1, 3},
        {"0.05 s of game time at half speed", [] { return waitSeconds(0.05); }, 0.5f, 6},
        {"game time stands still at scale 0", [] { return waitSeconds(0.05); }, 0, -1},
        {"zero seconds still waits for the next frame", [] { return waitSeconds(0); }, 1, 1},
        {"0.05 s of real time at scale 0", [] { return waitRealSeconds(0.05); }, 0, 3},
        {"0.05 s of real time at double speed", [] { return waitRealSeconds(0.05); }, 2, 3},
        {"next frame", [] { return nextFrame(); }, 1, 1},
        {"next frame at scale 0", [] { return nextFrame(); }, 0, 1},
        {"end of frame", [] { return endOfFrame(); }, 1, 1},
        {"a condition that holds", [] { return waitUntil([] { return true; }); }, 1, 1},
        {"a condition that never holds", [&] { return waitUntil([&] { return never; }); }, 1, -1},
        {"physics step (0.02 s steps, the first comes in frame 2)", [] { return nextPhysicsStep(); }, 1, 2},
        {"physics step at scale 0", [] { return nextPhysicsStep(); }, 0, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld w;
        w->time().setFixedDeltaTime(0.02f);
        w->time().setTimeScale(c.timeScale);
        auto* r = w.object("R")->addComponent<Runner>();
        int frame = -1;
        r->startRoutine(resumeAfter(c.wait(), &w->time(), &frame));
        for (int i = 0; i < 20 && frame < 0; ++i)
            w.frames(1);
        EXPECT_EQ(frame, c.frame);
    }
}

// A wait started mid-play counts from that moment.
TEST(RoutineWaits, GameTimeCountsFromTheAwait) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    // After 10 frames 0.167 s have passed, so a wait counted from the world's start would be over
    // by frame 11. Counted from the await it needs 3 more frames: still waiting at 12, resumed at
    // 13.
    w.frames(10);
    int frame = -1;
    r->startRoutine(resumeAfter(waitSeconds(0.05), &w->time(), &frame));
    w.frames(2);
    EXPECT_EQ(frame, -1);
    w.frames(1);
    EXPECT_EQ(frame, 13);
}

// Waits resume at their phase: physics-step waits after the step, frame waits after every frame hook,
// end-of-frame waits after rendering and before destruction.
struct PhaseSpy : Component {
    // Has to be set before the first frame, since the hooks use it unchecked.
    Journal* j = nullptr;
    void onFixedStep() override { j->add("fixed"); }
    void onUpdate() override { j->add("update"); }
    void onDestroy() override { j->add("destroy"); }
};
// The text is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's temporary would dangle once the starting statement ends.
Routine note(WaitAwaiter wait, Journal* j, std::string what) {
    co_await wait;
    j->add(what);
}

TEST(RoutineWaits, EachWaitResumesInItsPhaseOfTheFrame) {
    Journal j;
    HeadlessWorld w;
    w->addSystem<PhaseProbe>(j);
    w->time().setFixedDeltaTime(1.0f / 60.0f); // one physics step per frame
    auto* spy = w.object("Spy")->addComponent<PhaseSpy>();
    spy->j = &j;
    auto* victim = w.object("Victim")->addComponent<PhaseSpy>();
    victim->j = &j;
    // This frame gets the spies started, so that their fixed-step hook runs in the next one, which
    // is the frame compared below.
    w.frames(1);
    victim->setEnabled(false); // keeps its destroy hook only
    // End of frame is started first yet expected last, so the result shows the phase of a wait and
    // not the order of starting.
    spy->startRoutine(note(endOfFrame(), &j, "endOfFrame"));
    spy->startRoutine(note(nextFrame(), &j, "nextFrame"));
    spy->startRoutine(note(nextPhysicsStep(), &j, "physicsStep"));
    spy->startRoutine(note(waitUntil([] { return true; }), &j, "condition"));
    spy->invokeLater("call", 0, [&] { j.add("delayedCall"); });
    victim->object().destroy();
    j.clear();
    w.frames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"input", "fixed", "simulate", "physicsStep", "update",
                                                 "nextFrame", "condition", "delayedCall", "tweens", "camera",
                                                 "render", "endOfFrame", "destroy"}));
}

Routine child(const Time* t, std::vector<std::string>* log) {
    log->push_back("child begins " + std::to_string(t->frameCount()));
    co_await nextFrame();
    co_await nextFrame();
    log->push_back("child ends " + std::to_string(t->frameCount()));
}
Routine parent(const Time* t, std::vector<std::string>* log) {
    log->push_back("parent begins " + std::to_string(t->frameCount()));
    // The child runs to its first wait inside this expression, and the parent goes on in the very
    // frame the child ends. Two waits per child give 0 to 2, then 2 to 4.
    co_await child(t, log);
    log->push_back("parent resumes " + std::to_string(t->frameCount()));
    co_await child(t, log);
    log->push_back("parent ends " + std::to_string(t->frameCount()));
}

TEST(RoutineWaits, NestedRoutineRunsAtOnceAndItsCallerResumesWhenItEnds) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    std::vector<std::string> log;
    auto h = r->startRoutine(parent(&w->time(), &log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins 0", "child begins 0"})); // inside the start call
    w.frames(5);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins 0", "child begins 0", "child ends 2",
                                             "parent resumes 2", "child begins 2", "child ends 4",
                                             "parent ends 4"}));
    EXPECT_FALSE(w->routines().isRunning(h));
    EXPECT_EQ(w->routines().liveCount(), 0u);
}

TEST(RoutineWaits, ConditionIsCheckedEachFrameAfterTheFrameHooks) {
    struct SetsFlag : Component {
        bool* flag = nullptr;
        int atFrame = 0;
        void onUpdate() override {
            if (int(world().time().frameCount()) == atFrame) *flag = true;
        }
    };
    HeadlessWorld w;
    bool flag = false;
    auto* s = w.object("S")->addComponent<SetsFlag>();
    s->flag = &flag;
    s->atFrame = 5;
    int frame = -1;
    // The lambda holds a reference to flag, so it sees the change the component makes in frame 5.
    s->startRoutine(resumeAfter(waitUntil([&] { return flag; }), &w->time(), &frame));
    w.frames(4);
    EXPECT_EQ(frame, -1);
    w.frames(1);
    EXPECT_EQ(frame, 5); // set by a frame hook, seen by the routine in the same frame
}

// A condition lives with its wait: small ones inside it, big ones on the heap. Either is called until
// it holds and freed once the routine moves on or is stopped mid-wait.
TEST(RoutineWaits, ConditionsOfAnySizeAreCheckedAndFreed) {
    for (bool big : {false, true})
        for (bool stopMidWait : {false, true}) {
            SCOPED_TRACE(std::string(big ? "big" : "small") + (stopMidWait ? ", stopped" : ", held"));
            HeadlessWorld w;
            auto* r = w.object("R")->addComponent<Runner>();
            auto held = std::make_shared<bool>(false);
            std::array<char, 64> pad{};
            int frame = -1;
            RoutineHandle h =
                big ? r->startRoutine(resumeAfter(waitUntil([held, pad] { return *held && pad[0] == 0; }),
                                                  &w->time(), &frame))
                    : r->startRoutine(resumeAfter(waitUntil([held] { return *held; }), &w->time(), &frame));
            w.frames(3);
            EXPECT_EQ(frame, -1);
            EXPECT_EQ(held.use_count(), 2);
            if (stopMidWait)
                r->stopRoutine(h);
            else
                *held = true;
            w.frames(1);
            EXPECT_EQ(frame, stopMidWait ? -1 : 4);
            EXPECT_EQ(held.use_count(), 1);
        }
}

// Waits for a RoutineWaker, as another system's awaitable would.
struct WaitForWaker {
    RoutineWaker* waker;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { *waker = RoutineScheduler::suspendUntilWoken(h); }
    void await_resume() const noexcept {}
};
Routine logsEachFrame(std::vector<std::string>* log, std::string name) {
    for (;;) {
        log->push_back(name);
        co_await nextFrame();
    }
}
Routine wokenThenEachFrame(RoutineWaker* waker, std::vector<std::string>* log) {
    co_await WaitForWaker{waker};
    co_await logsEachFrame(log, "woken");
}
Routine startsAndWakes(Runner* r, RoutineWaker* waker, std::vector<std::string>* log) {
    co_await nextFrame();
    r->startRoutine(logsEachFrame(log, "started"));
    waker->wake(0);
    co_await logsEachFrame(log, "first");
}

Routine logsAfter(WaitAwaiter wait, std::vector<std::string>* log, std::string name) {
    co_await wait;
    log->push_back(name);
}

// Waits for a time are kept by due time, but those due in one frame still resume in start order,
// among the frame's other waits, whichever falls due first and whatever the clock.
TEST(RoutineWaits, TimedWaitsDueInOneFrameResumeInStartOrder) {
    HeadlessWorld w; // 1/60 s frames
    auto* r = w.object("R")->addComponent<Runner>();
    std::vector<std::string> log;
    r->startRoutine(logsAfter(waitSeconds(0.05f), &log, "game 0.05 s"));
    r->startRoutine(logsAfter(waitRealSeconds(0.04f), &log, "real 0.04 s"));
    r->startRoutine(logsAfter(nextFrame(), &log, "next frame"));
    r->startRoutine(logsAfter(waitSeconds(0.035f), &log, "game 0.035 s"));
    r->startRoutine(logsAfter(waitSeconds(0.06f), &log, "game 0.06 s"));
    w.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"next frame"}));
    log.clear();
    w.frames(2); // the frame of 0.05 s ends all but the last
    EXPECT_EQ(log, (std::vector<std::string>{"game 0.05 s", "real 0.04 s", "game 0.035 s"}));
    log.clear();
    w.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"game 0.06 s"}));
}

// Routines stopped while they wait for a time leave entries behind in the queue; their records are
// reused by new waits, and only the new ones resume, each at its own time.
TEST(RoutineWaits, ATimedWaitStoppedAndItsRecordReusedNeverResumes) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    std::vector<std::string> log;
    for (int round = 0; round < 3; ++round) { // enough stopped waits to sweep the queue
        std::vector<RoutineHandle> stopped;
        for (int i = 0; i < 100; ++i)
            stopped.push_back(r->startRoutine(logsAfter(waitSeconds(0.01f), &log, "stopped")));
        for (RoutineHandle h : stopped)
            r->stopRoutine(h);
    }
    r->startRoutine(logsAfter(waitSeconds(0.05f), &log, "kept"));
    w.frames(2);
    r->startRoutine(logsAfter(waitSeconds(0.01f), &log, "late"));
    w.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"kept", "late"}));
    EXPECT_EQ(w->routines().liveCount(), 0u);
}

// Routines that run inside another's resume (started, or woken) and then wait for the next frame
// still resume in start order after it, not in the order their waits began.
TEST(RoutineWaits, RoutinesRunFromInsideAResumeKeepStartOrder) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    std::vector<std::string> log;
    RoutineWaker waker;
    r->startRoutine(startsAndWakes(r, &waker, &log));
    r->startRoutine(wokenThenEachFrame(&waker, &log));
    r->startRoutine(logsEachFrame(&log, "last"));
    log.clear();
    w.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"started", "woken", "first", "last"}));
    log.clear();
    w.frames(2);
    const std::vector<std::string> inOrder{"first", "woken", "last", "started"};
    std::vector<std::string> twice = inOrder;
    twice.insert(twice.end(), inOrder.begin(), inOrder.end());
    EXPECT_EQ(log, twice);
}

} // namespace
} // namespace bramble::testing
