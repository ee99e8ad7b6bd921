// The ads as the level meets them: the interstitial at the level end, the bonus offer and the reward.
#include "AdRig.h"

#include "platform/core/Input.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/UiRect.h"
#include "stage/StageController.h"
#include "stage/TimeManager.h"
#include "ui/RewardCard.h"
#include "ui/ShopFixture.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace bramble::testing {
namespace {

// The level interface with its shop, a time manager, and an ad controller on a fake network.
struct AdLevel {
    ShopRig r;
    std::shared_ptr<FakeAdNetwork> net = std::make_shared<FakeAdNetwork>();
    ADController* ads = nullptr;
    TimeManager* time = nullptr;

    explicit AdLevel(ShopSetup s = ShopSetup()) : r(s) {
        net->world = &world();
        world().setService<AdNetwork>(net);
        ads = world().createObject("Ads")->addComponent<ADController>();
        time = world().createObject("Time")->addComponent<TimeManager>();
        r.run(0.05);
        lm().allowInterstitial = true;
    }
    World& world() { return r.h.rig.world(); }
    UI_Manager& ui() { return *r.h.ui; }
    GameSession& gs() { return r.gs(); }
    LevelManager& lm() { return *r.h.rig.levelManager(); }
    LogCapture& log() { return r.log(); }
    AnalyticsCapture& analytics() { return r.h.rig.headless().analytics(); }
    double realNow() { return r.h.rig.realNow(); }
    void realRun(double seconds) {
        double end = realNow() + seconds - 1e-9;
        while (realNow() < end)
            r.h.rig.frames(1);
    }
    void say(AdFormat f, AdEventType t) {
        net->say(f, t, f == AdFormat::Interstitial ? "LevelEndAD" : "BonusAD");
        r.h.rig.frames(1);
    }
    void toScoreBoard() {
        r.run(1.1);
        r.h.startLevelEnd();
        r.run(5.1);
    }
    int unlocked(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }
    // The offer's controls, pressed.
    void press(const std::string& action) {
        for (Button* b : ui().ADCanvas->object().getComponentsInChildren<Button>(true))
            if (std::find(b->clickActions.begin(), b->clickActions.end(), action) != b->clickActions.end())
                return b->click();
        ADD_FAILURE() << "no control " << action;
    }
    void watch() { press("ShowRewardedAD"); }
    void decline() { press("BonusOfferClose"); }
};

// ---- The level end's interstitial ----

TEST(LevelEndInterstitial, RunsOnlyWhenReadyAllowedAndCooledDown) {
    struct Case {
        const char* name;
        bool ready, allowed;
        float cooldown;
        bool runs;
    };
    for (const Case& c :
         {Case{"all three", true, true, 0, true}, Case{"not ready", false, true, 0, false},
          Case{"not allowed yet", true, false, 0, false}, Case{"cooling down", true, true, 5, false}}) {
        SCOPED_TRACE(c.name);
        AdLevel a;
        if (c.ready) a.net->ready.insert("LevelEndAD");
        a.lm().allowInterstitial = c.allowed;
        a.toScoreBoard();
        a.ads->cooldownTimer = c.cooldown;
        a.ui().tapToContinueBtn->click();
        EXPECT_EQ(a.net->count("showInterstitial"), c.runs ? 1 : 0);
        EXPECT_EQ(a.analytics().first("video_ads_available")->stringParam("result"),
                  c.runs ? "success" : "not_available");
        EXPECT_EQ(a.ui().object().activeSelf(), !c.runs) << "the interface is hidden for the interstitial";
    }
}

// The close moves on 1 s of real time later, once; the level end's fade-out never runs.
TEST(LevelEndInterstitial, AfterTheCloseTheNextLevelComesOneRealSecondLater) {
    AdLevel a;
    a.net->ready.insert("LevelEndAD");
    a.toScoreBoard();
    a.ui().tapToContinueBtn->click();
    int played = a.analytics().count("level_start");
    float coins = a.ui().coinsCanv->alpha;
    a.world().time().setTimeScale(0.2f); // the wait is real time whatever the scale
    a.realRun(3);                        // the advertisement on screen
    EXPECT_EQ(a.analytics().count("level_start"), played);
    a.net->onScreen = false;
    a.say(AdFormat::Interstitial, AdEventType::Hidden);
    double closedAt = a.realNow();
    EXPECT_TRUE(a.log().contains("End Intersitial"));
    EXPECT_NEAR(a.ads->cooldownTimer, 60, 0.05);
    a.realRun(0.95);
    EXPECT_EQ(a.analytics().count("level_start"), played);
    a.realRun(0.1);
    EXPECT_EQ(a.analytics().count("level_start"), played + 1)
        << "NextScene " << a.realNow() - closedAt << " s after";
    EXPECT_FLOAT_EQ(a.ui().coinsCanv->alpha, coins) << "no fade-out of the level end";
    a.realRun(3);
    EXPECT_EQ(a.analytics().count("level_start"), played + 1) << "once";
    // The unit is reloaded 1 s of game time after a close that followed a good load.
    a.world().time().setTimeScale(1);
    a.r.run(1);
    EXPECT_EQ(a.net->count("loadInterstitial"), 2);
}

// Mended: the level end has hidden the interface, so a show that fails or a close that never comes
// must still move the player on, once.
TEST(LevelEndInterstitial, ADisplayFailureOrAMissingCloseStillMovesOnOnce) {
    for (bool displayFails : {true, false}) {
        SCOPED_TRACE(displayFails ? "display failed" : "close never came");
        AdLevel a;
        a.net->ready.insert("LevelEndAD");
        a.toScoreBoard();
        a.ui().tapToContinueBtn->click();
        int played = a.analytics().count("level_start");
        if (displayFails) {
            a.net->onScreen = false;
            a.say(AdFormat::Interstitial, AdEventType::DisplayFailed);
            EXPECT_EQ(a.net->count("loadInterstitial"), 2) << "reloaded at once";
            a.realRun(1.05);
        } else {
            a.realRun(5);
            EXPECT_EQ(a.analytics().count("level_start"), played) << "waits while the advertisement shows";
            a.net->onScreen = false; // gone, but no word of it
            a.realRun(1.9);
            EXPECT_EQ(a.analytics().count("level_start"), played);
            a.realRun(0.2 + 1.0);
        }
        EXPECT_EQ(a.analytics().count("level_start"), played + 1);
        a.say(AdFormat::Interstitial, AdEventType::Hidden); // late, or never shown at all
        a.realRun(2);
        EXPECT_EQ(a.analytics().count("level_start"), played + 1) << "moved on once";
    }
}

// ---- The bonus offer ----

TEST(BonusOffer, TheStageControllerOpensItOneRealSecondAfterTheStartWhenEverythingHolds) {
    struct Case {
        const char* name;
        bool ready, finished;
        float progress;
        bool opens;
    };
    for (const Case& c :
         {Case{"complete and ready", true, false, 0, true}, Case{"not ready", false, false, 0, false},
          Case{"every plant awarded", true, true, 0, false},
          Case{"still earning", true, false, 0.16f, false}}) {
        SCOPED_TRACE(c.name);
        AdLevel a;
        if (c.ready) a.net->ready.insert("BonusAD");
        a.ui().bonusFinished = c.finished;
        a.gs().bonusProgress = c.progress;
        a.world().createObject("Stage")->addComponent<StageController>();
        a.r.h.rig.frames(1);
        a.realRun(0.95);
        EXPECT_FALSE(a.ui().bonusOfferOpen());
        a.realRun(0.1);
        EXPECT_EQ(a.ui().bonusOfferOpen(), c.opens);
        EXPECT_EQ(Hud::shown(a.ui().ADCanvas), c.opens);
    }
}

TEST(BonusOffer, ShowsThePlantAndStopsTime) {
    AdLevel a;
    a.gs().bonusID = 1;
    a.ui().GetBonusProgress();
    a.ui().ShowBonusOffer();
    EXPECT_TRUE(a.ui().bonusOfferOpen());
    EXPECT_EQ(a.ui().bonusPlantImg->picture, "plant_1");
    EXPECT_TRUE(a.r.h.cam->isTriggerSet("Score"));
    a.realRun(1.2);
    EXPECT_EQ(a.world().time().timeScale(), 0.0f);
}

// Also during the level's slow-motion opening, which must not climb on past normal speed.
TEST(BonusOffer, ARewardedLoadFailureWhileTimeIsStoppedRestoresNormalSpeed) {
    AdLevel a;
    a.ui().ShowBonusOffer();
    a.realRun(0.3); // stopping
    a.say(AdFormat::Rewarded, AdEventType::LoadFailed);
    EXPECT_EQ(a.world().time().timeScale(), 1.0f);
    a.realRun(1);
    EXPECT_EQ(a.world().time().timeScale(), 1.0f) << "the stop under way is cancelled";
    EXPECT_FLOAT_EQ(a.world().time().fixedDeltaTime(), a.time->fixedDeltaTime) << "physics steps again";
}

// Whatever its plant type, the plant becomes the active tomb tree, unlocked and saved.
TEST(BonusOffer, TheRewardGrantsThePlantAsATombTree) {
    for (PlantType type : {PlantType::Flower, PlantType::Tree}) {
        SCOPED_TRACE(type == PlantType::Flower ? "flower" : "tree");
        AdLevel a;
        a.ui().FoliageBonusSO[0]->plantType = type;
        a.gs().bonusProgress = 0;
        a.ui().GetBonusProgress();
        a.net->ready.insert("BonusAD");
        a.ui().ShowBonusOffer();
        a.analytics().clear();
        a.watch();
        EXPECT_EQ(a.analytics().count("video_ads_started"), 2) << "the offer's and the controller's";
        EXPECT_EQ(a.analytics().count("video_ads_watch"), 1);
        a.say(AdFormat::Rewarded, AdEventType::Displayed);
        int saves = a.r.store().saveCount();
        a.say(AdFormat::Rewarded, AdEventType::RewardReceived);
        // Mended: the next plant and the plant won were two saves; a kill between kept the one alone.
        EXPECT_EQ(a.r.store().saveCount(), saves + 1);
        EXPECT_EQ(a.r.store().saved().at("BonusID"), MemoryStore::Value(1));
        int id = a.ui().FoliageBonusSO[0]->ID;
        EXPECT_EQ(a.gs().tombTreeID, id);
        EXPECT_EQ(a.gs().unlockedTrees[size_t(id)], 1);
        EXPECT_TRUE(a.r.slot(2, id).isPurchased) << "the shop was refreshed";
        EXPECT_EQ(a.r.store().getInt("ActiveTomb"), id);
        EXPECT_EQ(a.r.stored("UnlockedTrees")[size_t(id)], 1);
        EXPECT_FALSE(a.ui().bonusOfferOpen());
        EXPECT_FALSE(Hud::shown(a.ui().ADCanvas));
        EXPECT_EQ(a.gs().bonusID, 1);
        EXPECT_EQ(a.gs().bonusProgress, 1);
        EXPECT_TRUE(a.r.h.cam->isTriggerSet("ScoreModeOut"));
    }
}

// The won plant is confirmed by a card with its name and picture; the card keeps real time while the
// game's time comes back, and catches no tap, so the level's first shot goes through it.
TEST(BonusOffer, TheWonPlantIsConfirmedByACardThatHoldsNothingUp) {
    AdLevel a;
    a.gs().bonusProgress = 0;
    a.ui().GetBonusProgress();
    a.net->ready.insert("BonusAD");
    a.ui().ShowBonusOffer();
    a.realRun(1); // time stopped behind the offer
    a.watch();
    a.say(AdFormat::Rewarded, AdEventType::Displayed);
    a.say(AdFormat::Rewarded, AdEventType::RewardReceived);
    const auto& plant = a.ui().FoliageBonusSO[0];
    RewardCard& card = *a.r.shop->rewardCard;
    ASSERT_TRUE(card.showing());
    EXPECT_EQ(card.message->text, a.r.shop->itemName(2, plant->ID) + " unlocked \u2014 now in use");
    EXPECT_EQ(card.picture->picture, plant->sprite);
    a.realRun(0.5);
    glm::vec2 toWindow = a.world().system<Input>()->screenSize() / glm::vec2(1080, 1920);
    glm::vec2 centre = card.panel->object().getComponent<UiRect>()->canvasRect().center() * toWindow;
    EXPECT_FALSE(pointerOverInterface(a.world(), centre));
    a.realRun(2.6);
    EXPECT_FALSE(card.showing());
}

TEST(BonusOffer, ClosingItLosesThePlant) {
    AdLevel a;
    a.gs().bonusProgress = 0;
    a.ui().ShowBonusOffer();
    a.decline();
    a.decline(); // a second tap passes over nothing
    EXPECT_EQ(a.gs().bonusID, 1);
    EXPECT_EQ(a.gs().bonusProgress, 1);
    EXPECT_EQ(a.gs().tombTreeID, 0);
    EXPECT_EQ(a.unlocked(a.gs().unlockedTrees), 1);
    EXPECT_EQ(a.r.store().getInt("BonusID"), 1);
    a.realRun(1.2);
    EXPECT_EQ(a.world().time().timeScale(), 1.0f);
    a.ui().GetBonusProgress();
    EXPECT_EQ(a.ui().chosenBonusFoliage, a.ui().FoliageBonusSO[1]) << "the next plant is earned";
}

// A show that fails or never pays leaves the offer open, its close still working.
TEST(BonusOffer, AnAdvertisementThatNeverPaysLeavesTheOfferUsable) {
    for (AdEventType end : {AdEventType::DisplayFailed, AdEventType::Hidden}) {
        AdLevel a;
        a.net->ready.insert("BonusAD");
        a.ui().ShowBonusOffer();
        a.watch();
        a.say(AdFormat::Rewarded, end);
        a.realRun(1);
        EXPECT_TRUE(a.ui().bonusOfferOpen());
        EXPECT_EQ(a.world().time().timeScale(), 0.0f) << "time stays stopped behind the offer";
        EXPECT_EQ(a.gs().tombTreeID, 0);
        a.decline();
        EXPECT_FALSE(a.ui().bonusOfferOpen());
    }
}

// ---- The reward ----

// The shop's request pays out as a free pick in the open tab.
TEST(Reward, WithNoOfferOpenItIsAFreeShopPick) {
    AdLevel a(ShopSetup{.cash = 0});
    a.r.open();
    a.net->ready.insert("BonusAD");
    a.r.shop->RandomSelectAD();
    a.say(AdFormat::Rewarded, AdEventType::RewardReceived);
    a.r.run(4);
    EXPECT_EQ(a.unlocked(a.gs().unlockedVines), 2);
    EXPECT_EQ(a.gs().cash, 0) << "free";
    EXPECT_EQ(a.gs().tombTreeID, 0);
}

// Mended: a reward with nothing left to pick in the open tab says so rather than claiming a pick.
TEST(Reward, WithNothingToPickItSaysSo) {
    AdLevel a;
    a.r.open();
    a.r.shop->SelectTab(2); // every locked tree is a bonus plant's
    a.net->ready.insert("BonusAD");
    a.r.shop->RandomSelectAD();
    a.say(AdFormat::Rewarded, AdEventType::RewardReceived);
    a.r.run(4);
    EXPECT_FALSE(a.log().containsSubstring("Reward granted"));
    EXPECT_EQ(a.log().count("A reward came with nothing left to pick in the open tab; nothing granted"), 1);
    EXPECT_EQ(a.unlocked(a.gs().unlockedTrees), 1);
}

// One reward per advertisement shown: a second grants nothing, a late one (after the close) still
// grants once.
TEST(Reward, OncePerShowWhenItComesTwiceOrLate) {
    struct Case {
        const char* name;
        std::vector<AdEventType> events;
    };
    using E = AdEventType;
    for (const Case& c : {Case{"twice", {E::Displayed, E::RewardReceived, E::RewardReceived, E::Hidden}},
                          Case{"after the close", {E::Displayed, E::Hidden, E::RewardReceived}}}) {
        SCOPED_TRACE(c.name);
        AdLevel a;
        a.r.open();
        a.net->ready.insert("BonusAD");
        a.r.shop->RandomSelectAD();
        for (E e : c.events)
            a.say(AdFormat::Rewarded, e);
        a.r.run(8);
        EXPECT_EQ(a.unlocked(a.gs().unlockedVines), 2);
        EXPECT_EQ(a.log().count("Reward granted: a free shop pick"), 1);
    }
}

} // namespace
} // namespace bramble::testing
