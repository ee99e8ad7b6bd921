#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

struct StepCounter : Component {
    int steps = 0;
    void onFixedStep() override { ++steps; }
};

TEST(Time, PhysicsStepsFollowTheScaledTime) {
    struct Case {
        const char* name;
        float fixedStep, scale;
        int steps; // over frames 2 to 61 of 1/60 s (frame 1 leaves a part step over)
    };
    const Case cases[] = {
        {"one step per frame", 1.0f / 60, 1, 60},
        {"0.02 s steps", 0.02f, 1, 50},
        {"half speed", 0.02f, 0.5f, 25},
        {"double speed, 0.01 s steps", 0.01f, 2, 200},
        {"time stopped", 0.02f, 0, 0},
        {"no physics step", 0, 1, 0},
        {"slow motion, step kept in step", 0.004f, 0.2f, 50},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld w;
        w->time().setFixedDeltaTime(c.fixedStep);
        w->time().setTimeScale(c.scale);
        auto* counter = w.object("C")->addComponent<StepCounter>();
        w.frames(1); // started; its frame's steps came before the start
        counter->steps = 0;
        w.frames(60);
        EXPECT_EQ(counter->steps, c.steps);
    }
}

TEST(Time, DeltasAndClocks) {
    HeadlessWorld w(PlatformOptions{}, 0.02);
    w.frames(10);
    w->time().setTimeScale(0.5f);
    w.frames(10);
    const Time& t = w->time();
    EXPECT_EQ(t.frameCount(), 20u);
    EXPECT_NEAR(t.deltaTime(), 0.01f, 1e-6);
    EXPECT_NEAR(t.unscaledDeltaTime(), 0.02f, 1e-6);
    EXPECT_NEAR(t.time(), 0.3, 1e-9);
    EXPECT_NEAR(t.realTime(), 0.4, 1e-9);

    w->time().setTimeScale(-1);
    EXPECT_EQ(t.timeScale(), 0.0f);
    w.frames(1);
    EXPECT_EQ(t.deltaTime(), 0.0f);
    EXPECT_NEAR(t.realTime(), 0.42, 1e-9);

    // runFor counts game time; at double speed half the frames do.
    w->time().setTimeScale(2);
    uint64_t before = t.frameCount();
    w.run(1.0);
    EXPECT_EQ(t.frameCount() - before, 25u);
}

TEST(Time, AStalledFrameDoesNotLeaveAPhysicsBacklog) {
    auto* clock = new SimulatedClock(1.0 / 60);
    World world{std::unique_ptr<Clock>(clock)};
    world.time().setFixedDeltaTime(0.005f);
    auto* counter = world.createObject("C")->addComponent<StepCounter>();
    world.steps(1);
    clock->setDelta(2.0); // a stall: the frame is cut to the longest game delta
    counter->steps = 0;
    world.steps(1);
    EXPECT_NEAR(world.time().deltaTime(), world.time().maximumDeltaTime, 1e-6);
    EXPECT_GT(counter->steps, 0);
    clock->setDelta(1.0 / 60);
    counter->steps = 0;
    world.steps(60);
    // One second of game time needs 200 steps; catching up on the stall would run far more.
    EXPECT_NEAR(counter->steps, 200, 1);
}

} // namespace
} // namespace bramble::testing
