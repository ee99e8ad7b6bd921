#include "AdRig.h"

#include "ads/AdSdkKey.h"
#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/ui/TestAdCards.h"
#include "platform/ui/TextLabel.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace bramble::testing {
namespace {

// The unit for the timing margins below: a delay can only be noticed on a frame, so exact times
// can't be expected.
constexpr double kFrame = 1.0 / 60.0;

TEST(ADController, GivesTheKeyInitialisesAndLoadsBothUnitsOnceInitialised) {
    AdRig a;
    EXPECT_EQ(a.net->key, adSdkKey());
    EXPECT_TRUE(wellFormedAdSdkKey(a.net->key)) << "the build's default key has the right shape";
    EXPECT_EQ(a.net->count("initialize"), 1);
    EXPECT_EQ(a.net->count("loadInterstitial"), 1);
    EXPECT_EQ(a.net->count("loadRewarded"), 1);
    // Fixes the order too: the interstitial is the second recorded call and the rewarded unit the
    // third.
    EXPECT_EQ(a.net->calls[1].unit, "LevelEndAD");
    EXPECT_EQ(a.net->calls[2].unit, "BonusAD");
    // The key may reach the network but not the log, so every line written during start-up is
    // searched for it.
    for (auto& line : a.rig.headless().log().lines())
        EXPECT_EQ(line.text.find(a.net->key), std::string::npos) << line.text;
}

struct ShowAsker : Component {
    std::optional<AdShowResult> result;
    Routine ask(std::string unit) { result = co_await ADController::Instance->show(unit); }
};

// What the asker of a show hears, for each way a show can end.
TEST(ADController, AShowTellsItsAskerHowItEnded) {
    using E = AdEventType;
    struct Case {
        const char* name;
        const char* unit;
        bool ready;
        std::vector<E> events; // said one frame apart, the network still covering the screen
        bool leavesScreen;     // then nothing is on screen any more
        std::optional<AdShowResult> heard;
    };
    for (const Case& c : {
             Case{"closed", "LevelEndAD", true, {E::Displayed, E::Hidden}, false, AdShowResult::Shown},
             Case{"paid", "BonusAD", true, {E::Displayed, E::RewardReceived}, false, AdShowResult::Rewarded},
             Case{"paid after its close",
                  "BonusAD",
                  true,
                  {E::Hidden, E::RewardReceived},
                  false,
                  AdShowResult::Rewarded},
             Case{"closed without paying",
                  "BonusAD",
                  true,
                  {E::Displayed, E::Hidden},
                  false,
                  AdShowResult::Shown},
             Case{"failed to display", "BonusAD", true, {E::DisplayFailed}, false, AdShowResult::Failed},
             Case{"not ready", "BonusAD", false, {}, false, AdShowResult::Failed},
             Case{"gone without a close", "LevelEndAD", true, {E::Displayed}, true, AdShowResult::NotClosed},
             Case{"rewarded gone without a close", "BonusAD", true, {}, true, AdShowResult::NotClosed},
             Case{"still on screen", "LevelEndAD", true, {E::Displayed}, false, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        AdRig a;
        if (c.ready) a.net->ready.insert(c.unit);
        auto* asker = a.world().createObject("Asker")->addComponent<ShowAsker>();
        asker->startRoutine(asker->ask(c.unit));
        AdFormat format = std::string_view(c.unit) == "BonusAD" ? AdFormat::Rewarded : AdFormat::Interstitial;
        for (E e : c.events) {
            a.net->say(format, e, c.unit);
            a.frames(1);
        }
        if (c.leavesScreen) a.net->onScreen = false;
        a.realRun(3);
        EXPECT_EQ(asker->result, c.heard);
    }
}

// Asked while another shows, a show fails at once and the one on screen still ends as it does.
TEST(ADController, OneShowAtATime) {
    AdRig a;
    a.net->ready = {"LevelEndAD", "BonusAD"};
    auto* first = a.world().createObject("First")->addComponent<ShowAsker>();
    auto* second = a.world().createObject("Second")->addComponent<ShowAsker>();
    first->startRoutine(first->ask("BonusAD"));
    second->startRoutine(second->ask("LevelEndAD"));
    EXPECT_EQ(second->result, AdShowResult::Failed);
    EXPECT_EQ(a.net->count("showInterstitial"), 0);
    a.net->say(AdFormat::Rewarded, AdEventType::RewardReceived, "BonusAD");
    a.net->say(AdFormat::Rewarded, AdEventType::RewardReceived, "BonusAD"); // a second pays nothing
    a.frames(1);
    EXPECT_EQ(first->result, AdShowResult::Rewarded);
    EXPECT_TRUE(a.rig.headless().log().contains(
        "A reward came with no advertisement waiting for it; nothing granted"));
}

TEST(ADController, ASecondControllerDestroysItself) {
    AdRig a;
    ADController* copy = a.world().createObject("Ads copy")->addComponent<ADController>();
    Handle<ADController> h = copy->handle<ADController>();
    a.frames(1);
    // Checked through the handle, since the raw pointer is no longer valid once the object is
    // destroyed.
    EXPECT_FALSE(h);
    EXPECT_TRUE(ADController::Instance.refersTo(a.ads));
}

// Failed loads wait 2, 4, 8, 16, 32 s, then 64 s for good; a load that succeeds starts the count again.
TEST(ADController, FailedLoadsRetryAfterADoublingDelayUpToSixtyFourSeconds) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(format == AdFormat::Interstitial ? "interstitial" : "rewarded");
        AdRig a;
        bool inter = format == AdFormat::Interstitial;
        const char* load = inter ? "loadInterstitial" : "loadRewarded";
        std::string unit = inter ? "LevelEndAD" : "BonusAD";
        // Keeps the 30 s rewarded loader out of the way: only the retries load.
        if (!inter) a.net->ready.insert("BonusAD");
        std::vector<double> delays;
        // Seven failures reach the cap and go one past it: the sixth and the seventh both have to
        // wait 64 s.
        for (int i = 0; i < 7; ++i) {
            // The load made at initialisation counts as the first, hence one more than the
            // failures so far.
            ASSERT_EQ(a.net->count(load), i + 1);
            a.net->say(format, AdEventType::LoadFailed, unit);
            a.frames(1);
            double failedAt = a.rig.now();
            // For i = 0 this is 2, for i = 5 it is 64, and from there min holds the exponent at 6.
            double expected = std::pow(2.0, std::min(6, i + 1));
            // Stops two frames short of the deadline, where no load may have happened yet. The
            // next run of three frames ends one frame past it, where exactly one must have.
            a.rig.run(expected - 2 * kFrame);
            EXPECT_EQ(a.net->count(load), i + 1) << "not before " << expected << " s";
            a.rig.run(3 * kFrame);
            ASSERT_EQ(a.net->count(load), i + 2);
            delays.push_back(a.net->times(load).back() - failedAt);
            EXPECT_NEAR(delays.back(), expected, 1.5 * kFrame) << "after failure " << i + 1;
        }
        a.net->say(format, AdEventType::Loaded, unit);
        a.frames(1);
        // The rewarded unit's retry count is kept in ReviveADRetry, although the unit itself is
        // called BonusAD.
        EXPECT_EQ(inter ? a.ads->LevelEndADRetry : a.ads->ReviveADRetry, 0);
    }
}

TEST(ADController, TheRewardedUnitIsReloadedEveryThirtySecondsOfRealTimeWhenNotReady) {
    AdRig a;
    a.world().time().setTimeScale(0); // real time goes on
    // The two runs end at 29.9 s and 30.1 s, on either side of the first reload.
    a.realRun(29.9);
    EXPECT_EQ(a.net->count("loadRewarded"), 1);
    a.realRun(0.2);
    EXPECT_EQ(a.net->count("loadRewarded"), 2);
    a.net->ready.insert("BonusAD");
    // Ends at 60.1 s, past the time of a second reload, so an unchanged count shows that readiness
    // held it back.
    a.realRun(30);
    EXPECT_EQ(a.net->count("loadRewarded"), 2) << "a ready unit is left alone";
}

TEST(ADController, TheCooldownRunsOutInRealTimeWhileTimeIsStopped) {
    AdRig a;
    a.ads->cooldownTimer = 60;
    a.world().time().setTimeScale(0);
    a.realRun(59.9);
    EXPECT_GT(a.ads->cooldownTimer, 0);
    a.realRun(0.2);
    // An exact match, because UI_Manager allows the interstitial only when the timer equals 0; a
    // small remainder would block it.
    EXPECT_EQ(a.ads->cooldownTimer, 0.0f) << "exactly 0 the frame after it runs out";
}

TEST(ADController, AMalformedKeyTurnsTheAdsOffWithOneErrorLine) {
    std::string good(adSdkKey());
    struct Case {
        const char* name;
        std::string key;
    };
    for (const Case& c :
         {Case{"too short", good.substr(1)}, Case{"too long", good + "a"},
          Case{"a bad character", good.substr(1) + "!"}, Case{"a space", good.substr(1) + " "}}) {
        SCOPED_TRACE(c.name);
        AdRig a(c.key);
        a.net->ready = {"LevelEndAD", "BonusAD"};
        EXPECT_TRUE(a.ads->adsOff());
        EXPECT_EQ(a.net->count("initialize"), 0);
        EXPECT_TRUE(a.net->key.empty());
        EXPECT_FALSE(a.ads->isReady("BonusAD")) << "ads off: never ready";
        int errors = 0;
        for (auto& line : a.rig.headless().log().lines()) {
            errors += line.level == LogLevel::Error;
            EXPECT_EQ(line.text.find(c.key), std::string::npos) << "the key is never written";
        }
        EXPECT_EQ(errors, 1);
        (void)a.ads->show("BonusAD");
        EXPECT_EQ(a.net->count("showRewarded"), 0);
    }
}

// Each request reports its start and what came of it; a unit that is not ready shows nothing.
TEST(ADController, ShowRewardedReportsStartAndWatch) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ready" : "not ready");
        AdRig a;
        if (ready) a.net->ready.insert("BonusAD");
        auto& analytics = a.rig.headless().analytics();
        analytics.clear();
        (void)a.ads->show("BonusAD");
        EXPECT_EQ(a.net->count("showRewarded"), ready ? 1 : 0);
        ASSERT_EQ(analytics.names(), (std::vector<std::string>{"video_ads_started", "video_ads_watch"}));
        for (auto& e : analytics.events()) {
            EXPECT_EQ(e.stringParam("ad_type"), "rewarded");
            EXPECT_EQ(e.stringParam("placement"), "get_item_in_store");
            EXPECT_EQ(e.stringParam("result"), ready ? "success" : "not_available");
            EXPECT_EQ(e.boolParam("connection"), ready);
        }
    }
}

TEST(ADController, ShowInterstitialAsksTheReadinessAgainAfterTheShow) {
    AdRig a;
    a.net->ready.insert("LevelEndAD");
    auto& analytics = a.rig.headless().analytics();
    analytics.clear();
    (void)a.ads->show("LevelEndAD");
    EXPECT_EQ(a.net->count("showInterstitial"), 1);
    ASSERT_EQ(analytics.count("video_ads_started"), 1);
    EXPECT_EQ(analytics.first("video_ads_started")->stringParam("result"), "success");
    EXPECT_EQ(analytics.first("video_ads_started")->stringParam("placement"), "The_end_level");
    // Shown, so no longer ready.
    EXPECT_EQ(analytics.first("video_ads_watch")->stringParam("result"), "not_available");
    EXPECT_EQ(analytics.first("video_ads_watch")->boolParam("connection"), false);
}

// The banner's unit and place come from the controller's settings, not the network's defaults.
TEST(ADController, TheBannerIsCreatedForItsUnitAtTheBottomAndShown) {
    AdRig a;
    a.ads->BannerAD = "Strip";
    a.ads->CreateBanner();
    EXPECT_TRUE(a.ads->bannerCreated);
    ASSERT_EQ(a.net->count("createBanner"), 1);
    EXPECT_EQ(a.net->bannerPosition, BannerPosition::BottomCenter);
    EXPECT_EQ(a.net->count("showBanner"), 1);
    EXPECT_EQ(a.net->calls.back().unit, "Strip") << "the banner created is the one shown";
}

TEST(ADController, WithoutANetworkNothingIsEverReady) {
    LevelRig rig(true);
    rig.headless().removeAds();
    auto* ads = rig.world().createObject("Ads")->addComponent<ADController>();
    rig.frames(2);
    EXPECT_TRUE(ads->adsOff());
    EXPECT_FALSE(ads->isReady("BonusAD"));
    (void)ads->show("BonusAD");
    (void)ads->show("LevelEndAD");
    ads->CreateBanner();
    rig.frames(200);
    EXPECT_TRUE(ads->bannerCreated);
}

// Every text the test network's cards and banner put on screen, while each of them shows.
TEST(TestAdCardsOnScreen, CardsAndBannerNeverShowTheKey) {
    LevelRig rig(true);
    TestAdNetwork& net = rig.headless().useAds(TestAdConfig{.latency = 0});
    auto* ads = rig.world().createObject("Ads")->addComponent<ADController>();
    rig.frames(3);
    ASSERT_TRUE(ads->isReady("LevelEndAD"));
    ads->CreateBanner();
    (void)ads->show("LevelEndAD");
    rig.frames(2);
    auto* cards = rig.world().system<TestAdCards>();
    ASSERT_TRUE(cards->cardShown());
    ASSERT_TRUE(cards->bannerShown());
    std::string key(adSdkKey());
    std::vector<std::string> texts;
    for (double t = 0; t < 4; t += 0.5) {
        for (TextLabel* l : rig.world().findComponents<TextLabel>())
            texts.push_back(l->text);
        rig.run(0.5);
    }
    EXPECT_TRUE(cards->closeControl().has_value());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TEST ADVERTISEMENT"), texts.end());
    for (auto& t : texts)
        EXPECT_EQ(t.find(key), std::string::npos) << t;
    net.close();
    rig.frames(2);
    EXPECT_FALSE(cards->cardShown());
}

} // namespace
} // namespace bramble::testing
