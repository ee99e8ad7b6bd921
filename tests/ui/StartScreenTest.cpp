#include "HudFixture.h"

#include "platform/core/Input.h"
#include "platform/ui/InterfaceSystem.h"

namespace bramble::testing {

// The shop button slides in from the third level played on; before that it stays where the layout
// put it (off the left edge) and never responds, whatever hides and shows happen.
TEST(StartScreen, ShopButtonByLevelsPlayed) {
    struct Case {
        int levelsPlayed;
        bool slidesIn;
    };
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{7, true}}) {
        SCOPED_TRACE(c.levelsPlayed);
        Hud h({.levelsPlayed = c.levelsPlayed});
        float placed = -150; // the layout's own place
        h.run(0.35);
        EXPECT_NEAR(h.shopX(), c.slidesIn ? 100 : placed, 0.01f);
        EXPECT_EQ(h.ui->shopButton->enabled(), c.slidesIn);

        h.ui->HideStartButtons(false);
        EXPECT_FALSE(h.ui->shopButton->enabled()); // at once
        h.run(0.35);
        EXPECT_NEAR(h.shopX(), -150, 0.01f);
        EXPECT_FALSE(Hud::shown(h.ui->levelStartCanv));

        h.ui->ShowStartButtons();
        EXPECT_TRUE(Hud::shown(h.ui->levelStartCanv));
        h.run(0.35);
        EXPECT_NEAR(h.shopX(), c.slidesIn ? 100 : placed, 0.01f);
        EXPECT_EQ(h.ui->shopButton->enabled(), c.slidesIn);
    }
}

TEST(StartScreen, LevelTabSlidesBetweenItsRestAndFiveHundredBelow) {
    Hud h({.levelsPlayed = 3});
    h.run(0.35);
    EXPECT_NEAR(h.tabY(), 1500, 0.01f);
    h.ui->HideStartButtons(false);
    h.run(0.15);
    EXPECT_TRUE(Hud::shown(h.ui->levelStartCanv)); // hidden when the slides end
    EXPECT_LT(h.tabY(), 1500);
    EXPECT_GT(h.tabY(), 1000);
    h.run(0.2);
    EXPECT_NEAR(h.tabY(), 1000, 0.01f);
    EXPECT_FALSE(Hud::shown(h.ui->levelStartCanv));
}

TEST(StartScreen, HidingWithCoinsFadesTheCounterOut) {
    for (bool hideCoins : {false, true}) {
        Hud h;
        h.run(1.1);
        h.ui->HideStartButtons(hideCoins);
        h.run(1.05);
        EXPECT_FLOAT_EQ(h.ui->coinsCanv->alpha, hideCoins ? 0 : 1);
    }
}

// The shop opens and closes quickly: the hide's end must not take the start screen away again.
TEST(StartScreen, ShowingRightAfterAHideKeepsTheScreen) {
    Hud h({.levelsPlayed = 2});
    h.run(0.35);
    h.ui->HideStartButtons(false);
    h.run(0.1);
    h.ui->ShowStartButtons();
    h.run(0.5);
    EXPECT_TRUE(Hud::shown(h.ui->levelStartCanv));
    EXPECT_NEAR(h.tabY(), 1500, 0.01f);
    EXPECT_NEAR(h.shopX(), 100, 0.01f);
    EXPECT_TRUE(h.ui->shopButton->enabled());
}

// The tab rests above the lane the enemies come down (the middle of the view, around its horizon)
// and under the counter, on the reference screen and on a taller phone, where it keeps its distance
// to the top edge, as the shop button beside it does.
TEST(StartScreen, LevelTabStaysClearOfTheEnemiesOnTallScreens) {
    for (glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(1080, 2340), glm::vec2(720, 1600)}) {
        SCOPED_TRACE(screen.y);
        Hud h({.levelsPlayed = 3});
        h.rig.world().system<Input>()->setScreenSize(screen);
        h.ui->ShowStartButtons();
        h.run(0.35);
        float height = 1080 * screen.y / screen.x; // the canvas keeps its width on a portrait screen
        UiBox tab = h.ui->progressBar->getComponent<UiRect>()->canvasRect();
        UiBox counter = h.ui->coinsCanv->object().getComponent<UiRect>()->canvasRect();
        UiBox shop = h.ui->shopButton->object().getComponent<UiRect>()->canvasRect();
        EXPECT_NEAR(height - tab.center().y, 1920 - 1500, 0.5f);
        EXPECT_GT(tab.min.y, height * 0.5f + 300) << "clear of the enemies";
        EXPECT_LT(tab.max.y, counter.min.y);
        EXPECT_NEAR(shop.center().y, tab.center().y, 30);
    }
}

// Level N is the count of levels completed plus one; a level played on its own keeps its texts.
TEST(StartScreen, LevelLabels) {
    struct Case {
        bool testMode;
        int levelsPlayed;
        const char *banner, *tab;
    };
    for (Case c :
         {Case{false, 0, "Level 1 cleared!", "Level 1"}, Case{false, 11, "Level 12 cleared!", "Level 12"},
          Case{true, 11, "Level 1 cleared!", "Level 1"}}) {
        SCOPED_TRACE(c.tab);
        Hud h({.levelsPlayed = c.levelsPlayed, .testMode = c.testMode});
        EXPECT_EQ(h.ui->levelClearedTxt->text, c.banner);
        EXPECT_EQ(h.ui->levelNumber->text, c.tab);
    }
}

TEST(StartScreen, RegistersInTheGameStateAndFindsTheCameraAnimator) {
    Hud h;
    EXPECT_EQ(h.gs().uiManager.get(), h.ui);
    EXPECT_EQ(h.ui->camAnim.get(), h.cam);
    EXPECT_NE(h.ui->shopMng.get(), nullptr);
    EXPECT_EQ(h.ui->defaultShopIconPos, glm::vec2(100, -150));
    EXPECT_EQ(h.ui->defaultLevelTabPos, glm::vec2(0, 1500));
}

// The layout every level uses: all the interface's parts are wired, the controls are large enough to
// hit, and on the start screen only the shop button swallows a tap; a tap anywhere else is the
// game's (the first shot).
TEST(StartScreen, LayoutTemplateWiresEveryPartAndLetsTheGamesTapsThrough) {
    Hud h({.levelsPlayed = 2});
    UI_Manager& ui = *h.ui;
    for (bool set :
         {bool(ui.coinsCanv), bool(ui.scoreBoardCanv), bool(ui.roundCoinsCanv), bool(ui.levelClearedCanv),
          bool(ui.levelStartCanv), bool(ui.bonusProgrCanv), bool(ui.tapToContinueBtn), bool(ui.shopButton),
          bool(ui.cashText), bool(ui.addedCashText), bool(ui.coinFX), bool(ui.progressBar),
          bool(ui.progressIcon), bool(ui.progressTint), bool(ui.levelClearedTxt), bool(ui.levelNumber),
          bool(ui.ADCanvas), bool(ui.bonusPlantImg)})
        EXPECT_TRUE(set);
    h.run(0.35);
    for (Button* b : {ui.shopButton.get(), ui.tapToContinueBtn.get()}) {
        glm::vec2 size = b->object().getComponent<UiRect>()->canvasRect().size();
        EXPECT_GE(std::min(size.x, size.y), 140) << b->object().name;
    }
    UiBox shop = ui.shopButton->object().getComponent<UiRect>()->canvasRect();
    EXPECT_GE(shop.min.x, 0);
    EXPECT_LT(shop.max.x, 250); // at the left edge

    auto& system = *h.rig.world().system<InterfaceSystem>();
    glm::vec2 toWindow = h.rig.world().system<Input>()->screenSize() / glm::vec2(1080, 1920);
    UiGraphic* hit = system.raycast(shop.center() * toWindow);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->object().isChildOf(&ui.shopButton->object()) ||
                &hit->object() == &ui.shopButton->object());
    for (glm::vec2 p : {glm::vec2(540, 1122), glm::vec2(540, 1250), glm::vec2(540, 960), glm::vec2(540, 450),
                        glm::vec2(900, 300)})
        EXPECT_FALSE(system.pointerOverInterface(p * toWindow)) << p.x << ", " << p.y;
}

} // namespace bramble::testing
