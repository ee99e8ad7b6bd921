#include "HudFixture.h"

#include "platform/services/MemoryStore.h"

#include <utility>
#include <vector>

namespace bramble::testing {

namespace {

bool saved(Hud& h) {
    return h.rig.headless().store().hasKey("Cash");
}

} // namespace

// The level end, second by second: banner 0 s, camera 1 s, earned cash 2 s, bonus step 3 s, save and
// score board 4 s, continue 5 s; without bonus plants left the bonus step goes and the rest comes a
// second earlier.
TEST(LevelEnd, Timeline) {
    for (int plants : {2, 0}) {
        SCOPED_TRACE(plants);
        Hud h({.cash = 30, .bonusPlants = plants});
        h.run(1.1);
        ASSERT_EQ(h.ui->bonusFinished, plants == 0);
        double t0 = h.rig.now();
        double board = plants ? 4 : 3;
        h.startLevelEnd();
        EXPECT_TRUE(Hud::shown(h.ui->levelClearedCanv));
        h.runTo(t0, 0.52);
        EXPECT_FLOAT_EQ(h.ui->levelClearedCanv->alpha, 1);

        h.runTo(t0, 0.97);
        EXPECT_FALSE(h.cam->isTriggerSet("Score"));
        h.runTo(t0, 1.03);
        EXPECT_TRUE(h.cam->isTriggerSet("Score"));

        h.runTo(t0, 1.97);
        EXPECT_FALSE(Hud::shown(h.ui->roundCoinsCanv));
        h.runTo(t0, 2.03);
        EXPECT_TRUE(Hud::shown(h.ui->roundCoinsCanv));
        EXPECT_EQ(h.ui->addedCashText->text, "100");
        EXPECT_EQ(h.gs().cash, 30);

        h.runTo(t0, 2.97);
        EXPECT_FALSE(Hud::shown(h.ui->bonusProgrCanv));
        EXPECT_FALSE(saved(h));
        if (plants) {
            h.runTo(t0, 3.03);
            EXPECT_TRUE(Hud::shown(h.ui->bonusProgrCanv));
            EXPECT_EQ(h.gs().cash, 130); // counted from 3 s on
            EXPECT_TRUE(saved(h));       // in the frame the pay joined the total
            h.runTo(t0, 3.97);
        }
        EXPECT_FALSE(Hud::shown(h.ui->scoreBoardCanv));
        h.runTo(t0, board + 0.03);
        EXPECT_FALSE(Hud::shown(h.ui->bonusProgrCanv) && plants == 0);
        EXPECT_TRUE(Hud::shown(h.ui->scoreBoardCanv));
        ASSERT_TRUE(saved(h));
        EXPECT_EQ(h.rig.headless().store().getInt("Cash"), 130);
        // Saved with the pay: the move on, so a kill on the board neither replays nor pays twice.
        ASSERT_TRUE(LevelManager::Instance);
        EXPECT_EQ(LevelManager::Instance->levelsPlayed, 1) << "the win is the progress at once";
        EXPECT_EQ(h.rig.headless().store().getInt("LevelsPlayed"), 1);
        EXPECT_FALSE(h.ui->tapToContinueBtn->enabled());

        h.runTo(t0, board + 0.97);
        EXPECT_FALSE(h.continueShown());
        h.runTo(t0, board + 1.03);
        EXPECT_TRUE(h.continueShown());
        EXPECT_TRUE(h.ui->tapToContinueBtn->enabled()); // once the board has faded in
        EXPECT_FLOAT_EQ(h.ui->scoreBoardCanv->alpha, 1);

        h.runTo(t0, 6.1); // the earned panel counted down, waited and faded away
        EXPECT_FALSE(Hud::shown(h.ui->roundCoinsCanv));
        EXPECT_EQ(h.cashShown(), "130");
        EXPECT_EQ(h.ui->addedCashText->text, "0");
    }
}

// Earned cash counts down while the total counts up over the same second.
TEST(LevelEnd, EarnedCashIsAHundredCountedIntoTheTotal) {
    Hud h({.cash = 4321});
    h.run(1.1);
    double t0 = h.rig.now();
    h.startLevelEnd();
    h.runTo(t0, 3.5);
    int earned = std::stoi(h.ui->addedCashText->text), total = std::stoi(h.cashShown());
    EXPECT_GT(earned, 0);
    EXPECT_LT(earned, 100);
    EXPECT_GT(total, 4321);
    EXPECT_LT(total, 4421);
    h.runTo(t0, 4.1);
    EXPECT_EQ(h.ui->addedCash, 0);
    EXPECT_EQ(h.ui->addedCashText->text, "0");
    EXPECT_EQ(h.gs().cash, 4421);
    EXPECT_EQ(h.cashShown(), "4421");
}

// One step of 0.21 per won level, never below 0: the game holds it from the win's save on, and the
// bar lands on the same value 1.3 s after the step begins.
TEST(LevelEnd, BonusProgressSteps) {
    struct Case {
        float from, to;
    };
    for (Case c : {Case{1, 0.79f}, Case{0.37f, 0.16f}, Case{0.16f, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.from);
        Hud h({.bonusProgress = c.from});
        h.run(1.1);
        EXPECT_FLOAT_EQ(h.ui->progressTint->fillAmount, c.from);
        double t0 = h.rig.now();
        h.startLevelEnd();
        h.runTo(t0, 4.1);
        EXPECT_FLOAT_EQ(h.rig.headless().store().getFloat("BonusProgress"), c.to);
        EXPECT_FLOAT_EQ(h.gs().bonusProgress, c.to);
        EXPECT_GT(h.ui->progressTint->fillAmount, c.to - 1e-6f) << "the bar is still filling";
        h.runTo(t0, 4.35);
        EXPECT_NEAR(h.ui->progressTint->fillAmount, c.to, 1e-5f);
        EXPECT_FLOAT_EQ(h.gs().bonusProgress, c.to);
        EXPECT_GE(h.gs().bonusProgress, 0);
        EXPECT_GE(h.ui->progressTint->fillAmount, 0);
    }
}

// A kill at any frame of the level end (a pause before the win saves too) finds the bonus progress
// of the same moment as the level count: before the win both as they were, from the win's save on
// both stepped. The move on keeps the stepped value even when the bar never got to land it.
TEST(LevelEnd, AKillAtAnyMomentFindsTheBonusStepWithTheWin) {
    struct Case {
        float from, to;
        double interfaceGoesAt; // 0: it stays
    };
    for (Case c : {Case{1, 0.79f, 0}, Case{0.16f, 0, 0}, Case{0.58f, 0.37f, 3.1}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.interfaceGoesAt);
        Hud h({.levelsPlayed = 3, .bonusProgress = c.from});
        h.run(1.1);
        double t0 = h.rig.now();
        h.startLevelEnd();
        std::vector<std::pair<int, float>> moments; // each stored moment, in order
        bool paused = false;
        while (h.rig.now() < t0 + 6) {
            if (!paused && h.rig.now() > t0 + 1.5) {
                paused = true;
                h.rig.world().sendApplicationPause(true);
            }
            if (c.interfaceGoesAt > 0 && h.ui && h.rig.now() > t0 + c.interfaceGoesAt) {
                h.ui->destroy();
                h.ui = nullptr;
            }
            h.rig.frames(1);
            auto saved = h.rig.headless().store().saved();
            if (!saved.count("LevelsPlayed")) continue;
            std::pair<int, float> now{std::get<int>(saved.at("LevelsPlayed")),
                                      std::get<float>(saved.at("BonusProgress"))};
            if (moments.empty() || moments.back() != now) moments.push_back(now);
        }
        ASSERT_EQ(moments.size(), 2u);
        EXPECT_EQ(moments[0], std::make_pair(3, c.from));
        EXPECT_EQ(moments[1].first, 4);
        EXPECT_NEAR(moments[1].second, c.to, 1e-5f);
        if (c.interfaceGoesAt == 0) {
            EXPECT_EQ(h.gs().bonusProgress, moments[1].second) << "the bar landed on what was stored";
        }
        LevelManager::Instance->NextScene();
        EXPECT_EQ(LevelManager::Instance->levelsPlayed, 4);
        EXPECT_FLOAT_EQ(h.gs().bonusProgress, c.to);
    }
}

TEST(LevelEnd, FiveWonLevelsCompleteAPlant) {
    float progress = 1;
    for (int level = 0; level < 5; ++level) {
        Hud h({.bonusProgress = progress});
        double t0 = h.rig.now();
        h.startLevelEnd();
        h.runTo(t0, 5.5);
        progress = h.gs().bonusProgress;
    }
    EXPECT_EQ(progress, 0.0f);
}

// The icon pops when the level began with the plant already complete; it follows the progress
// even when every plant has been awarded.
TEST(LevelEnd, CompletePlantPopsTheIcon) {
    struct Case {
        float progress;
        int plants;
        bool pops;
    };
    for (Case c : {Case{0, 2, true}, Case{0.16f, 2, false}, Case{0, 0, true}, Case{1, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.progress << " " << c.plants);
        Hud h({.bonusProgress = c.progress, .bonusPlants = c.plants});
        SceneObject* holder = h.ui->progressIcon->object().parent();
        double t0 = h.rig.now();
        double at = c.plants ? 4 : 3;
        h.startLevelEnd();
        h.runTo(t0, at + 0.5);
        EXPECT_EQ(holder->localScale().x > 1.3f, c.pops) << holder->localScale().x;
    }
}

// The stage controller runs the level end tied to the interface: once the interface (the manager,
// or its whole object) goes, no later step runs, and nothing touches what went.
TEST(LevelEnd, StopsWithTheInterface) {
    struct Case {
        double at;
        bool wholeObject;
    };
    for (Case c : {Case{0.5, false}, Case{2.5, false}, Case{3.5, false}, Case{4.5, false}, Case{2.5, true},
                   Case{4.5, true}}) {
        SCOPED_TRACE(::testing::Message() << c.at << (c.wholeObject ? " object" : " manager"));
        Hud h({.cash = 30});
        h.run(1.1);
        double t0 = h.rig.now();
        h.startLevelEnd();
        h.runTo(t0, c.at);
        Handle<SceneObject> holder = h.ui->tapToContinueBtn->object().parent()->handle();
        bool saved = h.rig.headless().store().hasKey("Cash");
        if (c.wholeObject)
            h.ui->object().destroy();
        else
            h.ui->destroy();
        h.runTo(t0, 7);
        EXPECT_EQ(h.rig.world().findComponent<UI_Manager>(), nullptr);
        if (holder) {
            EXPECT_FALSE(holder->activeSelf()) << "the continue control came all the same";
        }
        EXPECT_EQ(h.rig.headless().store().hasKey("Cash"), saved) << "a save after the interface went";
    }
}

TEST(LevelEnd, BonusProgressShowsTheCurrentPlant) {
    struct Case {
        int bonusID, plants;
        bool finished;
    };
    for (Case c :
         {Case{0, 2, false}, Case{1, 2, false}, Case{2, 2, true}, Case{0, 0, true}, Case{-1, 2, true}}) {
        SCOPED_TRACE(::testing::Message() << c.bonusID << " of " << c.plants);
        Hud h({.bonusProgress = 0.58f, .bonusID = c.bonusID, .bonusPlants = c.plants});
        EXPECT_EQ(h.ui->bonusFinished, c.finished);
        if (c.finished) continue;
        ASSERT_TRUE(h.ui->chosenBonusFoliage);
        EXPECT_EQ(h.ui->chosenBonusFoliage->ID, c.bonusID + 1);
        EXPECT_EQ(h.ui->progressIcon->picture, "plant_" + std::to_string(c.bonusID));
        EXPECT_FLOAT_EQ(h.ui->progressTint->fillAmount, 0.58f);
    }
}

} // namespace bramble::testing
