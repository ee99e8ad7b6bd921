// Routines that await tweens and sequences, routines tied to a second object, tweens that write a
// field directly, and pools sized ahead.
#include "platform/tween/TweenSystem.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace bramble;

namespace {

PlatformOptions noPhysics() {
    PlatformOptions o;
    o.physics = false;
    return o;
}

struct Runner : Component {};

// Frames of 1/8 s, binary-exact. A rig apart from the fixture, so that table cases get fresh ones.
struct Rig {
    bramble::testing::HeadlessWorld w{noPhysics(), 0.125};
    TweenSystem& tweens = *TweenSystem::of(w.world());
    Runner& runner = *w.object("runner")->addComponent<Runner>();
    SceneObject& target = *w.object("target");
    std::vector<std::string> log;

    int frame() { return int(w->time().frameCount()); }
    std::string said(TweenEnd e) { return e == TweenEnd::Completed ? "completed" : "stopped"; }

    Routine awaitTween(TweenId id) {
        log.push_back("start");
        TweenEnd e = co_await tweens.whenDone(id);
        log.push_back(said(e) + " at " + std::to_string(frame()));
    }
    Routine awaitSequence(Sequence* s) {
        TweenEnd e = co_await *s;
        log.push_back(said(e) + " at " + std::to_string(frame()));
    }
};

class TweenAwait : public ::testing::Test, protected Rig {};

TEST_F(TweenAwait, ARoutineResumesWhenTheTweenEndsAndKnowsHow) {
    struct Case {
        const char* name;
        std::function<void(Rig&, TweenId)> act; // at frame 2
        std::string expected;
    };
    const Case cases[] = {
        {"runs to its end (0.5 s: frame 4)", [](Rig&, TweenId) {}, "completed at 4"},
        {"stopped", [](Rig& t, TweenId id) { t.tweens.stop(id); }, "stopped at 2"},
        {"stopped, completing", [](Rig& t, TweenId id) { t.tweens.stop(id, true); }, "completed at 2"},
        {"every tween of the target stopped", [](Rig& t, TweenId) { t.tweens.stopAll(t.target); },
         "stopped at 2"},
        // The tween ends quietly at its next update, frame 3.
        {"target destroyed", [](Rig& t, TweenId) { t.target.destroy(); }, "stopped at 3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        TweenId id = t.tweens.moveX(t.target, 1, 0.5f).id();
        t.runner.startRoutine(t.awaitTween(id));
        t.w.frames(2);
        c.act(t, id);
        t.w.frames(4);
        EXPECT_EQ(t.log, (std::vector<std::string>{"start", c.expected}));
    }
}

TEST_F(TweenAwait, AnEndedTweenResumesAtOnceAsStoppedAndOnlyTheRightGenerationWakes) {
    TweenId old = tweens.moveX(target, 1, 0.125f).id();
    w.frames(1);
    TweenId reused = tweens.moveX(target, 2, 0.5f).id();
    ASSERT_EQ(reused.slot, old.slot); // the slot came back under a new generation
    runner.startRoutine(awaitTween(old));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stopped at 1"}));
    w.frames(4);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenAwait, SequencesAndTheTweensInsideThem) {
    SceneObject& other = *w.object("other");
    Sequence& s = tweens.sequence(target);
    Tween& first = tweens.moveX(target, 1, 0.25f);
    TweenId firstId = first.id();
    s.append(first).appendInterval(0.25f).append(tweens.moveX(target, 0, 0.25f)).play();
    runner.startRoutine(awaitTween(firstId));
    runner.startRoutine(awaitSequence(&s));
    w.frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "completed at 2", "completed at 6"}));

    // A sequence stopped, and sequences whose target goes: one playing a tween ends in the next
    // tween phase; one waiting in an interval isn't looked at until the interval ends (0.5 s, in
    // its 4th frame), and ends quietly then.
    log.clear();
    Sequence& stopped = tweens.sequence(target);
    stopped.appendInterval(1).play();
    Sequence& orphan = tweens.sequence(other);
    bool orphanCalled = false;
    orphan.appendInterval(0.5f).appendCallback([&] { orphanCalled = true; }).play();
    Sequence& moving = tweens.sequence(other);
    moving.append(tweens.moveX(other, 1, 1)).play();
    runner.startRoutine(awaitSequence(&stopped));
    runner.startRoutine(awaitSequence(&orphan));
    runner.startRoutine(awaitSequence(&moving));
    w.frames(1);
    tweens.stop(stopped.id());
    other.destroy();
    w.frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"stopped at 7", "stopped at 8", "stopped at 10"}));
    EXPECT_FALSE(orphanCalled);
    EXPECT_EQ(tweens.liveSequences(), 0u);
}

TEST_F(TweenAwait, AWokenRoutineMayStartAndStopTweens) {
    // Each step starts the next tween and awaits it; a second routine stops the chain part way.
    TweenId current;
    auto chain = [&]() -> Routine {
        for (int i = 0; i < 4; ++i) {
            Tween& t = tweens.moveX(target, float(i + 1), 0.25f);
            current = t.id();
            if (co_await t == TweenEnd::Stopped) {
                log.push_back("chain stopped at " + std::to_string(frame()));
                co_return;
            }
            log.push_back("step " + std::to_string(i) + " at " + std::to_string(frame()));
        }
    };
    runner.startRoutine(chain());
    w.frames(5);
    tweens.stop(current);
    w.frames(4);
    // A tween made by the woken routine in the tween phase first moves the frame after.
    EXPECT_EQ(log, (std::vector<std::string>{"step 0 at 2", "step 1 at 4", "chain stopped at 5"}));
    EXPECT_GT(target.position().x, 2.0f); // part way: stopped, not completed
    EXPECT_LT(target.position().x, 3.0f);
}

Routine ticks(int* n) {
    for (;;) {
        ++*n;
        co_await nextFrame();
    }
}

TEST_F(TweenAwait, ARoutineTiedToASecondObjectStopsWhenEitherGoes) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& runnerObj, SceneObject& tie)> act;
        int ticks;
    };
    const Case cases[] = {
        {"both stay", [](SceneObject&, SceneObject&) {}, 6},
        // Destruction comes at the end of the frame it is asked in: one more tick, then none.
        {"the tie destroyed", [](SceneObject&, SceneObject& t) { t.destroy(); }, 4},
        {"the runner destroyed", [](SceneObject& r, SceneObject&) { r.destroy(); }, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        SceneObject& tie = *t.w.object("tie");
        int n = 0;
        RoutineHandle h = t.runner.startRoutine(ticks(&n), tie.handle());
        t.w.frames(2);
        c.act(t.runner.object(), tie);
        t.w.frames(3);
        EXPECT_EQ(n, c.ticks);
        EXPECT_EQ(t.w->routines().isRunning(h), c.ticks == 6);
    }
    // Tied to something already gone: it doesn't start.
    int n = 0;
    EXPECT_FALSE(runner.startRoutine(ticks(&n), Handle<SceneObject>()));
    EXPECT_EQ(n, 0);
}

// A routine run for another object, awaiting a tween of a third: once the tie has gone, the tween's
// end no longer brings the routine back.
TEST_F(TweenAwait, ATiedRoutineWokenAfterItsTieWentEndsInstead) {
    SceneObject& tie = *w.object("tie");
    bool after = false;
    auto r = [&]() -> Routine {
        co_await tweens.moveX(target, 1, 1);
        after = true;
    };
    RoutineHandle h = runner.startRoutine(r(), tie.handle());
    w.frames(1);
    tie.destroy();
    w.frames(1);
    EXPECT_FALSE(w->routines().isRunning(h));
    w.frames(8);
    EXPECT_EQ(target.position().x, 1.0f);
    EXPECT_FALSE(after);
    EXPECT_EQ(w->routines().liveCount(), 0u);
}

TEST_F(TweenAwait, FieldTweensWriteTheValueWithNoSetter) {
    float f = 2;
    int i = 0;
    glm::vec3 v(0);
    tweens.valueAt(target, f, 4.0f, 0.5f).setEase(Ease::Linear);
    tweens.valueAt(target, i, 10, 0.5f).setEase(Ease::Linear);
    tweens.valueAt(target, v, glm::vec3(1, 2, 3), 0.5f).setLoops(2, LoopType::Yoyo);
    w.frames(1);
    EXPECT_FLOAT_EQ(f, 2.5f); // read at the start, a quarter of the way
    EXPECT_EQ(i, 3);          // 2.5 rounds to the nearest, away from zero
    w.frames(7);
    EXPECT_EQ(f, 4.0f);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(v, glm::vec3(0)); // a yoyo of two ends where it began
}

TEST_F(TweenAwait, PoolsReservedAheadDontGrowAndGrowthIsCounted) {
    TweenSystem& fresh = w->addSystem<TweenSystem>(w->time(), 0, 0);
    fresh.reserve(600, 40);
    EXPECT_GE(fresh.tweenCapacity(), 600u);
    std::vector<float> values(600);
    for (auto& v : values)
        fresh.valueAt(target, v, 1.0f, 1);
    for (int k = 0; k < 40; ++k)
        fresh.sequence(target).appendInterval(1).play();
    EXPECT_EQ(fresh.growths(), 0u);
    fresh.sequence(target).play(); // the 41st
    EXPECT_EQ(fresh.growths(), 1u);
}

} // namespace
