/*
 * Drives the test ad network through loads, shows and closes and compares the events a listener
 * records with the expected order. Requests go in through the network's calls, and their events
 * come out when a frame runs, so the tests step frames between asking and checking. Faults are
 * chosen with probabilities of 0 or 1 to make the outcome certain; one test uses 0.5 and a fixed
 * seed. The last test covers the text form of the same configuration.
 */
#include "platform/services/TestAdNetwork.h"
#include "platform/core/World.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramble::testing {
namespace {

// Records every event the network delivers, with the frame it came in.
struct AdListener : Component {
    std::vector<std::pair<AdEventType, uint64_t>> seen;
    bool initialized = false;
    void listen(AdNetwork& n) {
        n.onInitialized(*this, [this] { initialized = true; });
        // Subscribes to each event type from 0 up to RewardReceived for both formats. A type
        // placed after RewardReceived would go unrecorded.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
            for (int t = 0; t <= int(AdEventType::RewardReceived); ++t)
                n.on(f, AdEventType(t), *this, [this](const AdEvent& e) {
                    seen.push_back({e.type, world().time().frameCount()});
                });
    }
    int count(AdEventType t) const {
        int n = 0;
        for (auto& s : seen)
            n += s.first == t;
        return n;
    }
    std::vector<AdEventType> types() const {
        std::vector<AdEventType> out;
        for (auto& s : seen)
            out.push_back(s.first);
        return out;
    }
};

// Sets up a world with a listening component and waits out the initialization. hw is declared
// first because net refers to what it creates, and the listener subscribes before initialize so it
// can't miss the event.
struct Net {
    HeadlessWorld hw;
    TestAdNetwork& net;
    AdListener* l;
    explicit Net(TestAdConfig c = {}) : net(hw.useAds(c)) {
        l = hw.object("Listener")->addComponent<AdListener>();
        l->listen(net);
        net.initialize();
        // Slightly longer than the latency, so that initialization is over when a test begins,
        // even at latency 0.
        hw.run(c.latency + 0.05);
    }
    // Steps frames by the real clock, so it also ends when the time scale is 0. The tiny amount
    // taken off keeps rounding from adding a frame.
    void realRun(double s) {
        double end = hw->time().realTime() + s - 1e-9;
        while (hw->time().realTime() < end)
            hw.frames(1);
    }
};

TEST(TestAdNetwork, EventsComeAtTheStartOfAFrameNeverInsideTheCall) {
    Net n(TestAdConfig{.latency = 0});
    ASSERT_TRUE(n.l->initialized);
    n.net.loadInterstitial("I");
    n.hw.frames(1);
    ASSERT_TRUE(n.net.isReady("I"));
    // Drops the events of the load, so that what follows comes from the show alone.
    n.l->seen.clear();
    n.net.showInterstitial("I");
    EXPECT_TRUE(n.l->seen.empty()) << "nothing inside the call";
    EXPECT_EQ(n.net.pendingEvents(), 1u);
    // Noted between the call and the next frame; the event must carry exactly the following frame
    // number.
    uint64_t frame = n.hw->time().frameCount();
    n.hw.frames(1);
    ASSERT_EQ(n.l->seen.size(), 1u);
    EXPECT_EQ(n.l->seen[0].first, AdEventType::Displayed);
    EXPECT_EQ(n.l->seen[0].second, frame + 1);
}

TEST(TestAdNetwork, ALoadTakesTheLatencyInRealTimeAndFillsOrFails) {
    for (float fill : {1.0f, 0.0f}) {
        Net n(TestAdConfig{.fill = fill, .latency = 0.5f});
        n.net.loadRewarded("R");
        // With game time stopped, a latency counted in game time would never end. At 0.45 s the
        // load is still pending, and at 0.55 s it is past the 0.5 s.
        n.hw->time().setTimeScale(0);
        n.realRun(0.45);
        EXPECT_FALSE(n.net.isReady("R"));
        EXPECT_TRUE(n.l->seen.empty());
        n.realRun(0.1);
        EXPECT_EQ(n.net.isReady("R"), fill == 1);
        EXPECT_EQ(n.l->types(),
                  std::vector<AdEventType>{fill == 1 ? AdEventType::Loaded : AdEventType::LoadFailed});
    }
}

// The order of a rewarded show under each fault; the close control only once the countdown has run.
TEST(TestAdNetwork, RewardedShowsUnderEachFault) {
    using E = AdEventType;
    struct Case {
        const char* name;
        TestAdConfig config;
        std::vector<E> events;
    };
    const std::vector<Case> cases = {
        {"clean", {}, {E::Displayed, E::RevenuePaid, E::RewardReceived, E::Hidden}},
        {"display fails", {.displayFail = 1}, {E::DisplayFailed}},
        {"no close", {.noClose = 1}, {E::Displayed, E::RevenuePaid, E::RewardReceived}},
        {"no reward", {.noReward = 1}, {E::Displayed, E::RevenuePaid, E::Hidden}},
        {"late reward", {.lateReward = 1}, {E::Displayed, E::RevenuePaid, E::Hidden, E::RewardReceived}},
        {"double reward",
         {.doubleReward = 1},
         {E::Displayed, E::RevenuePaid, E::RewardReceived, E::RewardReceived, E::Hidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAdConfig config = c.config;
        // Overrides the case's latency so that a single frame completes the load.
        config.latency = 0;
        Net n(config);
        n.net.loadRewarded("R");
        n.hw.frames(1);
        n.l->seen.clear();
        n.net.showRewarded("R");
        EXPECT_FALSE(n.net.isReady("R"));
        n.realRun(config.rewardedCountdown - 0.1);
        // There is no card when the display failed, so that case skips the check of the early
        // close.
        if (auto card = n.net.card()) {
            EXPECT_FALSE(card->closeShown);
            n.net.close();
            EXPECT_TRUE(n.net.card()) << "no close before the countdown has run";
        }
        // Goes from 0.1 s before the end of the countdown to 0.1 s after it, where close must take
        // effect.
        n.realRun(0.2);
        n.net.close();
        // Holds for the "no close" case too: the card goes away, and the fault shows as a missing
        // Hidden event.
        EXPECT_FALSE(n.net.card());
        EXPECT_FALSE(n.net.showingFullScreen());
        // Leaves time for events that come after the close, such as the late reward.
        n.hw.frames(2);
        EXPECT_EQ(n.l->types(), c.events);
    }
}

TEST(TestAdNetwork, ShowingWhatIsNotLoadedFailsToDisplay) {
    Net n(TestAdConfig{.latency = 0});
    n.net.showInterstitial("I");
    n.hw.frames(1);
    EXPECT_EQ(n.l->types(), std::vector<AdEventType>{AdEventType::DisplayFailed});
    EXPECT_FALSE(n.net.showingFullScreen());
}

TEST(TestAdNetwork, TheSameSeedDrawsTheSameFaults) {
    auto run = [](uint64_t seed) {
        // Runs without a world: update is given the time directly, and fill 0.5 makes each load an
        // even draw from the seed.
        TestAdNetwork net(TestAdConfig{.fill = 0.5f, .latency = 0}, seed);
        net.initialize();
        net.update(0);
        std::string out;
        for (int i = 0; i < 40; ++i) {
            net.loadInterstitial("I");
            net.update(i + 1.0);
            // One character per load, so two runs compare as strings of 40 outcomes.
            out += net.isReady("I") ? '1' : '0';
            if (net.isReady("I")) {
                net.showInterstitial("I");
                net.update(i + 5.0);
                net.close();
            }
        }
        return out;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(TestAdConfig, ParsesKeysAndRefusesWhatItDoesNotKnow) {
    TestAdConfig c;
    std::string error;
    ASSERT_TRUE(c.apply("fill=0.7,latency=0.5,display-fail=0.1", error)) << error;
    EXPECT_FLOAT_EQ(c.fill, 0.7f);
    EXPECT_FLOAT_EQ(c.latency, 0.5f);
    EXPECT_FLOAT_EQ(c.displayFail, 0.1f);
    ASSERT_TRUE(c.apply("no-close=1,no-reward=0,late-reward=0.3,double-reward=0.25", error)) << error;
    EXPECT_FLOAT_EQ(c.noClose, 1);
    // A second apply changes the keys it names on top of the first, so 0.7 is still there.
    EXPECT_FLOAT_EQ(c.fill, 0.7f) << "keys not named keep their values";

    // A refused text and a part of the message it must produce.
    struct Bad {
        const char* text;
        const char* says;
    };
    for (const Bad& b :
         {Bad{"fil=1", "unknown key \"fil\""}, Bad{"fill=1.5", "fill must lie between 0 and 1"},
          Bad{"display-fail=-0.1", "between 0 and 1"}, Bad{"latency=-1", "between 0 and 600"},
          Bad{"fill=abc", "needs a number"}, Bad{"fill=nan", "needs a number"},
          Bad{"fill", "is not KEY=VALUE"}, Bad{"fill=1,", "is not KEY=VALUE"}, Bad{"", "KEY=VALUE"}}) {
        SCOPED_TRACE(b.text);
        // A copy from before the refused call, to show that the call left fill alone.
        TestAdConfig before = c;
        std::string why;
        EXPECT_FALSE(c.apply(b.text, why));
        EXPECT_NE(why.find(b.says), std::string::npos) << why;
        EXPECT_FLOAT_EQ(c.fill, before.fill) << "nothing is applied from a bad list";
    }
    TestAdConfig half;
    // The first pair is valid and would set 0.2, but the second fails, so fill keeps its default
    // of 1.
    EXPECT_FALSE(half.apply("fill=0.2,latency=x", error));
    EXPECT_FLOAT_EQ(half.fill, 1) << "all or nothing";
}

} // namespace
} // namespace bramble::testing
