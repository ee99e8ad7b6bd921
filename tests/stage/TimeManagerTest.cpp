#include "support/LevelRig.h"

#include "game/GameSession.h"
#include "stage/TimeManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace bramble {
namespace {

using testing::LevelRig;

// A level with only a time manager, at 60 frames per second and the default 0.02 s physics step.
class TimeControl : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.openLevel("Level_T", [](Scene& s) { s.createObject("Time")->addComponent<TimeManager>(); });
        tm = rig.session().timeManager.get();
        ASSERT_NE(tm, nullptr);
    }
    float scale() { return rig.world().time().timeScale(); }
    float step() { return rig.world().time().fixedDeltaTime(); }
    // The scale after every change, sampled at each 0.1 s of real time from now, `n` samples.
    std::vector<float> samples(int n) {
        std::vector<float> out;
        double t0 = rig.realNow();
        for (int i = 0; i < n; ++i) {
            while (rig.realNow() - t0 < 0.1 * i + 0.05)
                rig.frames(1);
            out.push_back(scale());
            EXPECT_FLOAT_EQ(step(), tm->fixedDeltaTime * scale()) << "physics step follows the scale";
        }
        return out;
    }

    LevelRig rig;
    TimeManager* tm = nullptr;
};

TEST_F(TimeControl, RegistersAndKeepsTheStartingStep) {
    EXPECT_FLOAT_EQ(tm->fixedDeltaTime, 0.02f);
}

TEST_F(TimeControl, SlowdownClimbsInSinglePrecisionSteps) {
    tm->startRoutine(tm->Slowdown());
    EXPECT_TRUE(rig.headless().log().contains("TimeSlow"));
    std::vector<float> seen = samples(11);
    float expect = 0.1f;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(seen[size_t(i)], expect) << "after " << i << " steps";
        expect = expect + 0.1f;
    }
    EXPECT_EQ(seen[9], 1.0000001f);
    EXPECT_EQ(seen[10], 1.0000001f) << "nothing after the ninth step";
}

TEST_F(TimeControl, StopTimeEasesToExactlyZeroAndStopsThePhysics) {
    tm->StopTime();
    EXPECT_FLOAT_EQ(scale(), 0.9f) << "the first change comes at once";
    std::vector<float> seen = samples(11);
    EXPECT_EQ(seen[0], 0.9f);
    EXPECT_EQ(seen[1], 0.9f - 0.9f * 0.2f); // 0.72
    for (size_t i = 1; i < 9; ++i)
        EXPECT_LT(seen[i], seen[i - 1]);
    EXPECT_GT(seen[8], 0.0f);
    EXPECT_EQ(seen[9], 0.0f) << "the tenth change lands on the target, 0.9 s after the call";
    EXPECT_EQ(step(), 0.0f);

    uint64_t steps = rig.world().routines().physicsSteps();
    rig.frames(30);
    EXPECT_EQ(rig.world().routines().physicsSteps(), steps) << "no physics while time stands still";
    tm->StartTime();
    rig.frames(10);
    EXPECT_GT(rig.world().routines().physicsSteps(), steps);
}

TEST_F(TimeControl, StartTimeWhileStoppingEasesBackToExactlyOne) {
    tm->StopTime();
    samples(3); // three changes: 0.9, 0.72, 0.504
    float from = scale();
    EXPECT_LT(from, 0.72f);
    tm->StartTime(); // cancels the stop
    EXPECT_FLOAT_EQ(scale(), from + (1 - from) * 0.1f);
    std::vector<float> seen = samples(11);
    for (size_t i = 1; i < 10; ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << "only rising: the stop has ended";
    EXPECT_EQ(seen[9], 1.0f);
    EXPECT_EQ(seen[10], 1.0f);
}

TEST_F(TimeControl, StartTimeAfterSlowdownEndsAtExactlyOne) {
    tm->startRoutine(tm->Slowdown());
    samples(11);
    ASSERT_EQ(scale(), 1.0000001f);
    tm->StartTime();
    rig.run(1.2);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(step(), 0.02f);
}

TEST_F(TimeControl, ChangeToTheCurrentScaleEndsAtOnce) {
    RoutineHandle h = tm->startRoutine(tm->SmoothTimeFlowChange(1.0f));
    EXPECT_FALSE(rig.world().routines().isRunning(h));
    EXPECT_EQ(scale(), 1.0f);
}

TEST_F(TimeControl, SmoothChangeEndsOneSecondAfterItBegan) {
    double t0 = rig.realNow();
    RoutineHandle h = tm->startRoutine(tm->SmoothTimeFlowChange(0.0f));
    double ended = -1;
    while (rig.realNow() - t0 < 2 && ended < 0) {
        rig.frames(1);
        if (!rig.world().routines().isRunning(h)) ended = rig.realNow() - t0;
    }
    EXPECT_NEAR(ended, 1.0, 1.0 / 60 + 1e-6);
}

} // namespace
} // namespace bramble
