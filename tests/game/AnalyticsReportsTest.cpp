/*
 * Checks the analytics events that GameSession sends, by running a headless game and reading back
 * what its analytics service and log recorded. The first test calls the senders directly after a
 * boot, the second plays through levels to see which moves report on their own, and the third
 * takes the service away before the session exists. Events and log lines pile up in the world, so
 * a check on a single call has to clear both first.
 */
#include "GameFixture.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

TEST(AnalyticsReports, EachReportHasItsNameParametersAndLog) {
    GameWorld game(5);
    game.boot();
    GameSession& gs = game.session();
    using P = AnalyticsParams;
    struct Case {
        std::function<void()> send;
        std::string name;
        P params;
        std::string log; // empty: nothing logged
    };
    const std::string s = "success", na = "not_available";
    const Case cases[] = {
        {[&] { gs.SendLevelStart(2); }, "level_start", P{{"level", 2}}, "Send level start 2"},
        {[&] { gs.SendLevelEnd(3, true); }, "level_finish", P{{"level", 3}, {"result", std::string("win")}},
         "Send level end 3 | Win: True"},
        {[&] { gs.SendLevelEnd(1, false); }, "level_finish", P{{"level", 1}, {"result", std::string("lose")}},
         "Send level end 1 | Win: False"},
        {[&] {
             gs.video_ads_available_void("video_ads_available", "interstitial", "The_end_level", s, true);
         },
         "video_ads_available",
         P{{"ad_type", std::string("interstitial")},
           {"placement", std::string("The_end_level")},
           {"result", s},
           {"connection", true}},
         ""},
        {[&] { gs.video_ads_available_void("video_ads_watch", "rewarded", "get_item_in_store", na, false); },
         "video_ads_watch",
         P{{"ad_type", std::string("rewarded")},
           {"placement", std::string("get_item_in_store")},
           {"result", na},
           {"connection", false}},
         ""},
    };
    for (const auto& c : cases) {
        // Without the clearing, events and lines from the boot or the previous case would break
        // the size of 1 and the empty-log check.
        game.h.analytics().clear();
        game.h.log().clear();
        c.send();
        // A fatal check, because the next lines read element 0, which does not exist if nothing
        // was sent.
        ASSERT_EQ(game.h.analytics().events().size(), 1u) << c.name;
        EXPECT_EQ(game.h.analytics().events()[0].name, c.name);
        EXPECT_EQ(game.h.analytics().events()[0].params, c.params) << c.name; // order and value types
        if (c.log.empty())
            EXPECT_TRUE(game.h.log().lines().empty()) << c.name;
        else
            EXPECT_TRUE(game.h.log().contains(c.log)) << c.name;
    }
}

TEST(AnalyticsReports, LevelStartIsReportedOnlyOnMovingOn) {
    GameWorld game(3);
    game.boot();
    game.manager().RestartScene();
    game.h.frames(2);
    EXPECT_EQ(game.h.analytics().count("level_start"), 0); // not the first level, nor a restart
    for (int i = 0; i < 4; ++i)
        game.winAndMoveOn();
    std::vector<int> levels;
    for (auto& e : game.h.analytics().events()) {
        EXPECT_EQ(e.name, "level_start");
        // A report without an integer level becomes -1, which matches no expected entry.
        levels.push_back(e.intParam("level").value_or(-1));
    }
    // With three levels and a start at level 1, the third move wraps to 1. The fourth reports 2
    // although four levels have been played.
    EXPECT_EQ(levels, (std::vector<int>{2, 3, 1, 2})); // level numbers, not the count played
}

TEST(AnalyticsReports, NoServiceMeansNoReport) {
    HeadlessWorld h;
    // The service goes before the session is created. The log line is still expected, so logging
    // must not depend on the service.
    h->setService<AnalyticsService>(nullptr);
    auto* gs = h.object("GameSession")->addComponent<GameSession>();
    gs->SendLevelStart(1);
    EXPECT_TRUE(h.log().contains("Send level start 1"));
    EXPECT_TRUE(h.analytics().events().empty());
}

} // namespace
} // namespace bramble::testing
