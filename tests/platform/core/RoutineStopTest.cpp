#include "Journal.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace bramble::testing {
namespace {

// Counts frames until stopped; `freed` tells whether the coroutine's frame was destroyed.
struct FreedFlag {
    bool* freed;
    ~FreedFlag() { *freed = true; }
};
Routine ticker(int* ticks, bool* freed) {
    FreedFlag guard{freed};
    for (;;) {
        ++*ticks;
        co_await nextFrame();
    }
}

TEST(RoutineStops, DeactivatingTheRunnersObjectStopsItsRoutinesDisablingDoesNot) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& parent, SceneObject& obj, Runner& r)> act;
        int ticksAfter; // 3: stopped at once; 4: ran through the frame (destruction comes at its end)
    };
    const Case cases[] = {
        {"component disabled", [](SceneObject&, SceneObject&, Runner& r) { r.setEnabled(false); }, 6},
        {"object deactivated", [](SceneObject&, SceneObject& o, Runner&) { o.setActive(false); }, 3},
        {"parent deactivated", [](SceneObject& p, SceneObject&, Runner&) { p.setActive(false); }, 3},
        {"component destroyed", [](SceneObject&, SceneObject&, Runner& r) { r.destroy(); }, 4},
        {"object destroyed", [](SceneObject&, SceneObject& o, Runner&) { o.destroy(); }, 4},
        {"all stopped by the runner", [](SceneObject&, SceneObject&, Runner& r) { r.stopAllRoutines(); }, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld w;
        auto* parent = w.object("Parent");
        auto* obj = w.object("Obj", parent);
        auto* r = obj->addComponent<Runner>();
        auto objHandle = obj->handle();
        int ticks = 0;
        bool freed = false;
        r->startRoutine(ticker(&ticks, &freed));
        w.frames(2);
        ASSERT_EQ(ticks, 3);
        c.act(*parent, *obj, *r);
        w.frames(3);
        EXPECT_EQ(ticks, c.ticksAfter);
        bool keepsRunning = c.ticksAfter == 6;
        EXPECT_EQ(freed, !keepsRunning);
        if (keepsRunning) continue;
        // Switching back on doesn't bring the routine back.
        parent->setActive(true);
        if (auto* o = objHandle.get()) o->setActive(true);
        w.frames(2);
        EXPECT_EQ(ticks, c.ticksAfter);
        EXPECT_EQ(w->routines().liveCount(), 0u);
    }
}

TEST(RoutineStops, OneRoutineByHandleLeavesTheOthers) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    int a = 0, b = 0;
    bool freedA = false, freedB = false;
    auto ha = r->startRoutine(ticker(&a, &freedA));
    auto hb = r->startRoutine(ticker(&b, &freedB));
    w.frames(1);
    r->stopRoutine(ha);
    r->stopRoutine(ha); // twice is harmless
    w.frames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_TRUE(freedA);
    EXPECT_FALSE(w->routines().isRunning(ha));
    EXPECT_TRUE(w->routines().isRunning(hb));
}

TEST(RoutineStops, StartingOnAnInactiveObjectDoesNothing) {
    HeadlessWorld w;
    auto* obj = w.object("Off");
    auto* r = obj->addComponent<Runner>();
    obj->setActive(false);
    int ticks = 0;
    bool freed = false;
    EXPECT_FALSE(r->startRoutine(ticker(&ticks, &freed)));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(w.log().containsSubstring("inactive object Off"));
}

// Stopping itself: the code up to its next wait still runs, nothing after it.
Routine stopsItself(Runner* r, std::vector<std::string>* log, bool byHandle, RoutineHandle* self,
                    bool* freed) {
    FreedFlag guard{freed};
    log->push_back("before");
    co_await nextFrame();
    if (byHandle)
        r->stopRoutine(*self);
    else
        r->stopAllRoutines();
    log->push_back("until its next wait");
    co_await nextFrame();
    log->push_back("never");
}

TEST(RoutineStops, ARoutineMayStopItself) {
    for (bool byHandle : {false, true}) {
        SCOPED_TRACE(byHandle ? "by handle" : "all of its runner");
        HeadlessWorld w;
        auto* r = w.object("R")->addComponent<Runner>();
        std::vector<std::string> log;
        RoutineHandle self;
        bool freed = false;
        self = r->startRoutine(stopsItself(r, &log, byHandle, &self, &freed));
        w.frames(4);
        EXPECT_EQ(log, (std::vector<std::string>{"before", "until its next wait"}));
        EXPECT_TRUE(freed);
        EXPECT_EQ(w->routines().liveCount(), 0u);
    }
}

// Two routines due in the same frame; the first to resume stops the other, which then never resumes.
Routine stopsOther(Runner* r, RoutineHandle* other, std::vector<std::string>* log, std::string name) {
    for (;;) {
        co_await nextFrame();
        log->push_back(name);
        r->stopRoutine(*other);
    }
}

TEST(RoutineStops, ARoutineMayStopAnotherDueInTheSameFrame) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    std::vector<std::string> log;
    RoutineHandle first, second;
    first = r->startRoutine(stopsOther(r, &second, &log, "first"));
    second = r->startRoutine(stopsOther(r, &first, &log, "second"));
    w.frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "first"}));
    EXPECT_TRUE(w->routines().isRunning(first));
    EXPECT_FALSE(w->routines().isRunning(second));
}

// The inner routine deactivates its runner's object: both levels stop and are freed.
Routine innerDeactivates(SceneObject* obj, bool* freed, std::vector<std::string>* log) {
    FreedFlag guard{freed};
    co_await nextFrame();
    obj->setActive(false);
    log->push_back("inner after deactivate");
    co_await nextFrame();
    log->push_back("inner never");
}
Routine outer(SceneObject* obj, bool* freedInner, bool* freedOuter, std::vector<std::string>* log) {
    FreedFlag guard{freedOuter};
    co_await innerDeactivates(obj, freedInner, log);
    log->push_back("outer never");
}

TEST(RoutineStops, StoppingFromInsideANestedRoutineStopsTheWholeChain) {
    HeadlessWorld w;
    auto* obj = w.object("R");
    auto* r = obj->addComponent<Runner>();
    bool freedInner = false, freedOuter = false;
    std::vector<std::string> log;
    r->startRoutine(outer(obj, &freedInner, &freedOuter, &log));
    w.frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"inner after deactivate"}));
    EXPECT_TRUE(freedInner);
    EXPECT_TRUE(freedOuter);
}

// Routines started while others are being resumed wait for the next pass instead of running twice.
Routine spawner(Runner* r, int* spawned, int* ticks, bool* freed) {
    for (;;) {
        co_await nextFrame();
        if (*spawned < 3) {
            ++*spawned;
            r->startRoutine(ticker(ticks, freed));
        }
    }
}

TEST(RoutineStops, StartingFromInsideARoutineIsSafe) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    int spawned = 0, ticks = 0;
    bool freed = false;
    r->startRoutine(spawner(r, &spawned, &ticks, &freed));
    w.frames(4);
    // Started in frames 1, 2, 3, each runs its first segment at once and is next resumed a frame later
    // (3 + 2 + 1 times by frame 4); one resumed in the pass that started it would add more.
    EXPECT_EQ(ticks, 3 + 6);
    EXPECT_EQ(w->routines().liveCount(), 4u);
}

// Waits that join out of start order (one begun at the end of the frame) are put back in order before
// the next pass; a stop during that pass still finds the routine it names, and the slot it frees
// serves a start at once without that routine resuming in the same pass.
Routine late(Runner* r, RoutineHandle* victim, std::vector<std::string>* log, int* ticks, bool* freed) {
    co_await endOfFrame();
    for (;;) {
        co_await nextFrame();
        log->push_back("late");
        if (*victim) {
            r->stopRoutine(std::exchange(*victim, {}));
            r->startRoutine(ticker(ticks, freed));
        }
    }
}
Routine logsEachFrame(std::vector<std::string>* log, std::string name) {
    for (;;) {
        co_await nextFrame();
        log->push_back(name);
    }
}

TEST(RoutineStops, AStopFindsAWaitThatWasPutBackInStartOrder) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    std::vector<std::string> log;
    RoutineHandle victim;
    int ticks = 0;
    bool freed = false;
    r->startRoutine(late(r, &victim, &log, &ticks, &freed));
    victim = r->startRoutine(logsEachFrame(&log, "victim"));
    r->startRoutine(logsEachFrame(&log, "after"));
    w.frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"victim", "after", "late", "after", "late", "after"}));
    EXPECT_EQ(ticks, 2); // its first segment in frame 2, then frame 3
    EXPECT_EQ(w->routines().liveCount(), 3u);
}

} // namespace
} // namespace bramble::testing
