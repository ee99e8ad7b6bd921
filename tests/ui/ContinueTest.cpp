#include "HudFixture.h"

#include "platform/core/Input.h"
#include "platform/services/AnalyticsCapture.h"

namespace bramble::testing {

namespace {

// Up to the score board with its continue control.
double toScoreBoard(Hud& h) {
    h.run(1.1);
    h.startLevelEnd();
    h.run(5.1);
    return h.rig.now();
}

} // namespace

// No interstitial can run: the report says so, the camera moves, the interface fades out, and the
// next level is asked for when the counter's fade (the last, 1 s) ends.
TEST(Continue, WithoutAnInterstitialFadesOutAndThenMovesOn) {
    Hud h({.levelsPlayed = 3});
    h.rig.levelManager()->allowInterstitial = true;
    double t0 = toScoreBoard(h);
    auto& analytics = h.rig.headless().analytics();
    analytics.clear();

    h.ui->tapToContinueBtn->click();
    const auto* report = analytics.last("video_ads_available");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->stringParam("ad_type"), "interstitial");
    EXPECT_EQ(report->stringParam("placement"), "The_end_level");
    EXPECT_EQ(report->stringParam("result"), "not_available");
    EXPECT_EQ(report->boolParam("connection"), false);
    EXPECT_TRUE(h.cam->isTriggerSet("NextScene"));

    h.runTo(t0, 0.32);
    EXPECT_FALSE(Hud::shown(h.ui->scoreBoardCanv));
    EXPECT_FALSE(h.ui->tapToContinueBtn->enabled());
    EXPECT_FLOAT_EQ(h.ui->bonusProgrCanv->alpha, 0);
    h.runTo(t0, 0.52);
    EXPECT_FALSE(Hud::shown(h.ui->levelClearedCanv));
    h.runTo(t0, 0.97);
    EXPECT_EQ(analytics.count("level_start"), 0);
    EXPECT_GT(h.ui->coinsCanv->alpha, 0);
    h.runTo(t0, 1.03);
    EXPECT_EQ(analytics.count("level_start"), 1); // NextScene ran
    EXPECT_FLOAT_EQ(h.ui->coinsCanv->alpha, 0);
}

// A second tap while the board is still fading must not move on twice (it would skip a level).
TEST(Continue, MovesOnOncePerLevelEnd) {
    Hud h;
    toScoreBoard(h);
    Button& button = *h.ui->tapToContinueBtn;
    Input& input = *h.rig.world().system<Input>();
    glm::vec2 px = button.object().getComponent<UiRect>()->canvasRect().center() *
                   (input.screenSize() / glm::vec2(1080, 1920));
    input.tap(px);
    h.rig.frames(3);
    ASSERT_EQ(h.rig.headless().analytics().count("video_ads_available"), 1); // the tap reached Continue
    input.tap(px);
    h.rig.frames(3);
    h.ui->tapToContinueBtn->click();
    h.run(1.5);
    EXPECT_EQ(h.rig.levelManager()->levelsPlayed, 1);
    EXPECT_EQ(h.rig.headless().analytics().count("video_ads_available"), 1);
    EXPECT_EQ(h.rig.headless().analytics().count("level_start"), 1) << "NextScene once";
}

TEST(Continue, GoShoppingHidesTheScoreBoard) {
    Hud h;
    toScoreBoard(h);
    int starts = h.rig.headless().analytics().count("level_start");
    h.ui->GoShopping();
    h.run(0.35);
    EXPECT_FALSE(Hud::shown(h.ui->scoreBoardCanv));
    EXPECT_FLOAT_EQ(h.ui->scoreBoardCanv->alpha, 0);
    EXPECT_FALSE(h.ui->tapToContinueBtn->enabled());
    EXPECT_EQ(h.rig.headless().analytics().count("level_start"), starts) << "no move on";
}

} // namespace bramble::testing
