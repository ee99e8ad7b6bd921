// The vine test bench scene as the game reads it: taps grow vines, the label counts their points.
#include "game/GameModule.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "shooting/SpawnManyObjects.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bramble::testing {
namespace {

class VineBench : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameTypes(TypeRegistry::global());
        ASSERT_TRUE(h.useGameScenes());
        h->loadScene("VineBench");
        h.frames(2);
        ASSERT_EQ(h->lastLoadError(), "");
        bench = h->findComponent<SpawnManyObjects>();
        ASSERT_NE(bench, nullptr);
        label = bench->numberOfPoints.get();
        ASSERT_NE(label, nullptr);
        cam = Camera::main(h.world());
        ASSERT_NE(cam, nullptr);
    }
    void tapAt(glm::vec3 worldPoint) {
        glm::vec3 s = cam->worldToScreenPoint(worldPoint);
        h->system<Input>()->tap(glm::vec2(s));
    }
    // Frames until the count is back at 0 (or the limit); the highest count seen and the seconds taken.
    std::pair<int, double> runOut(double limit) {
        int peak = 0;
        double start = h->time().time();
        do {
            // The label is written in the bench's update; most growth comes later in the frame.
            const int before = bench->currentCountOfPoints;
            h.frames(1);
            const int now = bench->currentCountOfPoints;
            peak = std::max(peak, now);
            EXPECT_TRUE(label->text == std::to_string(before) || label->text == std::to_string(now))
                << label->text << " between " << before << " and " << now;
        } while (bench->currentCountOfPoints > 0 && h->time().time() - start < limit);
        double seconds = h->time().time() - start;
        h.frames(1);
        return {peak, seconds};
    }
    HeadlessWorld h;
    SpawnManyObjects* bench = nullptr;
    TextLabel* label = nullptr;
    Camera* cam = nullptr;
};

TEST_F(VineBench, ATapAtTheSkyGrowsNothing) {
    h->system<Input>()->tap(h->system<Input>()->screenSize() * glm::vec2(0.5f, 0.98f));
    h.frames(30);
    EXPECT_EQ(bench->currentCountOfPoints, 0);
    EXPECT_EQ(label->text, "0");
}

TEST_F(VineBench, OneTapOnOpenGroundGrowsAtMostARootAndSevenBranchesThenGoesBackToZero) {
    tapAt({0, 0, 5.5f});
    auto [peak, seconds] = runOut(10);
    EXPECT_LE(peak, 1 + 7 * 30);
    EXPECT_GT(peak, 150) << "open ground lets most of every branch grow";
    EXPECT_EQ(bench->currentCountOfPoints, 0);
    EXPECT_NEAR(seconds, 6.5, 0.3) << "a point lives 5 s; the last grows 1.5 s after the tap";
    EXPECT_EQ(label->text, "0");
}

TEST_F(VineBench, TheLabelIsWrittenOnlyWhenTheCountChanged) {
    // A mark in the label survives every frame on which the count stays as it was.
    label->setText("mark");
    h.frames(20);
    EXPECT_EQ(label->text, "mark");
    tapAt({0, 0, 5.5f});
    runOut(10);
    label->setText("mark");
    h.frames(20);
    EXPECT_EQ(label->text, "mark");
}

TEST_F(VineBench, TapsInQuickSuccessionGrowTogether) {
    for (float x : {-1.5f, 0.0f, 1.5f}) {
        tapAt({x, 0, 4.5f});
        h.frames(1);
    }
    h.frames(60);
    EXPECT_GT(bench->currentCountOfPoints, 1 + 7 * 30) << "three vines at once";
    auto [peak, seconds] = runOut(12);
    EXPECT_LE(peak, 3 * (1 + 7 * 30));
    EXPECT_EQ(bench->currentCountOfPoints, 0);
}

} // namespace
} // namespace bramble::testing
