/*
 * Drives the time manager's slowdown, stop and start and compares the world's time scale with
 * exact single-precision values. The routines change the scale every 0.1 s of real time, so
 * samples() steps frames by the real clock and reads the scale between changes, checking at each
 * reading that the physics step follows it. Game time can't serve for this, because it slows with
 * the scale and stands still at 0. The tests also cover a start that interrupts a stop, a change
 * with nothing to do, and how long a change lasts.
 */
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
            // Sample i falls at 0.1 * i + 0.05 s, halfway between two changes: 0.05, 0.15, 0.25
            // and so on. A frame of 1/60 s too early or late can't reach the neighbouring value.
            // Eleven samples take about 1.05 s.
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
    // No frame has run yet, so the routine's first part must run inside startRoutine.
    EXPECT_TRUE(rig.headless().log().contains("TimeSlow"));
    std::vector<float> seen = samples(11);
    float expect = 0.1f;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(seen[size_t(i)], expect) << "after " << i << " steps";
        // Adds up as a float on purpose: the rounding of nine additions gives 1.0000001f, which
        // 0.1f * 10 would not show.
        expect = expect + 0.1f;
    }
    EXPECT_EQ(seen[9], 1.0000001f);
    EXPECT_EQ(seen[10], 1.0000001f) << "nothing after the ninth step";
}

// Every change of a stop from 1 and of the start after it, 0.1 s of real time apart: the blend
// factor grows by 0.1 a change (in single precision), and the tenth change sets the target itself.
TEST_F(TimeControl, StopAndStartChangeTheScaleInTenExactSteps) {
    struct Sequence {
        const char* name;
        bool stop;
        std::vector<float> scales;
    };
    // Each scale moves from the last one towards the target by the growing factor: stopping gives
    // 1 * 0.9 = 0.9, then 0.9 * 0.8 = 0.72, then 0.72 * 0.7 = 0.504. Starting gives 0.1, then 0.1
    // + 0.9 * 0.2 = 0.28. The order matters, as the start needs the 0 that the stop leaves.
    const Sequence sequences[] = {
        {"stop from 1",
         true,
         {0.899999976f, 0.719999969f, 0.503999949f, 0.302399963f, 0.151199982f, 0.0604799911f, 0.0181439929f,
          0.0036287969f, 0.000362879364f, 0.0f}},
        {"start from 0",
         false,
         {0.100000001f, 0.280000001f, 0.496000022f, 0.697600007f, 0.848800004f, 0.939520001f, 0.981855989f,
          0.99637121f, 0.999637127f, 1.0f}},
    };
    for (const auto& q : sequences) {
        SCOPED_TRACE(q.name);
        if (q.stop)
            tm->StopTime();
        else
            tm->StartTime();
        // Read before any frame is stepped, so a first change delayed by a frame would fail.
        EXPECT_EQ(scale(), q.scales[0]) << "the first change comes at once";
        std::vector<float> seen = samples(11);
        for (size_t i = 0; i < q.scales.size(); ++i)
            EXPECT_EQ(seen[i], q.scales[i]) << "change " << i + 1;
        EXPECT_EQ(seen[10], q.scales.back()) << "nothing after the tenth change";
    }
}

TEST_F(TimeControl, StopTimeStopsThePhysicsUntilStartTime) {
    tm->StopTime();
    samples(11);
    ASSERT_EQ(scale(), 0.0f);
    EXPECT_EQ(step(), 0.0f);
    uint64_t steps = rig.world().routines().physicsSteps();
    // Steps by frame count, since waiting for game seconds would not end at scale 0.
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
    // The blend starts from the scale reached, not from 0: 0.504 + 0.496 * 0.1 = 0.5536.
    EXPECT_FLOAT_EQ(scale(), from + (1 - from) * 0.1f);
    std::vector<float> seen = samples(11);
    // Stops before the eleventh sample, which equals the tenth and would break the strict rise.
    for (size_t i = 1; i < 10; ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << "only rising: the stop has ended";
    EXPECT_EQ(seen[9], 1.0f);
    EXPECT_EQ(seen[10], 1.0f);
}

TEST_F(TimeControl, StartTimeAfterSlowdownEndsAtExactlyOne) {
    tm->startRoutine(tm->Slowdown());
    samples(11);
    ASSERT_EQ(scale(), 1.0000001f);
    // The slowdown left the scale a rounding step above 1; the last change sets the target itself,
    // which removes the excess.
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
    // Stays negative if the routine is still running after 2 s, which then fails the check below.
    double ended = -1;
    while (rig.realNow() - t0 < 2 && ended < 0) {
        rig.frames(1);
        if (!rig.world().routines().isRunning(h)) ended = rig.realNow() - t0;
    }
    // The tenth change comes at 0.9 s and the routine ends one wait later. The end is seen only
    // after a whole frame, hence the tolerance of one frame.
    EXPECT_NEAR(ended, 1.0, 1.0 / 60 + 1e-6);
}

} // namespace
} // namespace bramble
