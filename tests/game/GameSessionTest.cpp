#include "GameFixture.h"

#include "game/StoredValues.h"
#include "stage/PlayerController.h"

#include <gtest/gtest.h>

#include <set>

namespace bramble::testing {
namespace {

std::vector<int> firstStart(size_t n) {
    // For n = 4 this gives {1, 0, 0, 0}. n must be at least 1, since element 0 is written without
    // a check.
    std::vector<int> v(n, 0);
    v[0] = 1;
    return v;
}

TEST(GameSessionProgress, FirstStartUnlocksItemZeroOfEachCatalogue) {
    GameWorld game;
    game.boot();
    GameSession& gs = game.session();
    EXPECT_EQ(gs.unlockedVines, firstStart(4));
    EXPECT_EQ(gs.unlockedFlowers, firstStart(4));
    EXPECT_EQ(gs.unlockedTrees, firstStart(5));
    EXPECT_EQ(gs.vineID, 0);
    EXPECT_EQ(gs.flowerID, 0);
    EXPECT_EQ(gs.tombTreeID, 0);
    EXPECT_EQ(gs.cash, 0);
    EXPECT_EQ(gs.bonusID, 0);
    EXPECT_EQ(gs.hpScaleMult, 0);
    // Compare the next test, where seven levels are stored as played and the stored 0.4 is kept
    // instead.
    EXPECT_FLOAT_EQ(gs.bonusProgress, 1.0f); // set at start: no level completed yet
    EXPECT_EQ(gs.lvlManager.get(), &game.manager());
    EXPECT_EQ(game.h->time().targetFrameRate(), 60);
}

TEST(GameSessionProgress, ReadsEveryStoredKey) {
    GameWorld game;
    // The keys are written before boot(), as the session picks them up while the scene starts.
    auto& st = game.h.store();
    StoredValues::writeIntArray(st, "UnlockedVines", {1, 1, 0, 1});
    StoredValues::writeIntArray(st, "UnlockedFlowers", {1, 0, 1, 0});
    StoredValues::writeIntArray(st, "UnlockedTrees", {1, 0, 0, 0, 1});
    st.setInt("Cash", 1234);
    st.setInt("ActiveVine", 3);
    st.setInt("ActiveFlower", 2);
    st.setInt("ActiveTomb", 4);
    st.setInt("BonusID", 2);
    st.setFloat("BonusProgress", 0.4f);
    st.setInt("HPScaleMult", 3);
    // This key belongs to the level manager, yet it affects the session: a count above 0 marks a
    // returning player, whose bonus progress is not set to 1.
    st.setInt("LevelsPlayed", 7);
    game.boot();
    GameSession& gs = game.session();
    EXPECT_EQ(gs.unlockedVines, (std::vector<int>{1, 1, 0, 1}));
    EXPECT_EQ(gs.unlockedFlowers, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(gs.unlockedTrees, (std::vector<int>{1, 0, 0, 0, 1}));
    EXPECT_EQ(gs.cash, 1234);
    EXPECT_EQ(gs.vineID, 3);
    EXPECT_EQ(gs.flowerID, 2);
    EXPECT_EQ(gs.tombTreeID, 4);
    EXPECT_EQ(gs.bonusID, 2);
    EXPECT_FLOAT_EQ(gs.bonusProgress, 0.4f); // a returning player keeps it
    EXPECT_EQ(gs.hpScaleMult, 3);
}

TEST(GameSessionProgress, OnlyAnEmptyListIsRefilled) {
    GameWorld game;
    // Catalogues grew after these were saved; the corrupt one counts as new.
    StoredValues::writeIntArray(game.h.store(), "UnlockedVines", {1, 1});
    // An empty list and an undecodable one both end as a first start, with item 0 unlocked and the
    // rest locked.
    StoredValues::writeIntArray(game.h.store(), "UnlockedFlowers", {});
    game.h.store().setString("UnlockedTrees", "not base64!");
    game.boot();
    // The two saved flags stay two although the catalogue has four styles, so a flag list can be
    // shorter than its catalogue and an item id is not always a valid index into it.
    EXPECT_EQ(game.session().unlockedVines, (std::vector<int>{1, 1}));
    EXPECT_EQ(game.session().unlockedFlowers, firstStart(4));
    EXPECT_EQ(game.session().unlockedTrees, firstStart(5));
    EXPECT_TRUE(game.h.log().contains("Corrupt preference file for UnlockedTrees"));
}

TEST(GameSessionProgress, TestModeReadsNothingFromTheStore) {
    GameWorld game(5, [](Scene&, GameSession& gs, LevelManager&) {
        // The designer callback runs inside the scene builder, so these values are in place before
        // the session starts. Each one differs from its stored counterpart below, which shows
        // where the final value came from.
        gs.testMode = true;
        gs.cash = 77;
        gs.vineID = 1;
        gs.unlockedVines = {1, 1, 1, 1};
        gs.bonusProgress = 0.5f;
    });
    auto& st = game.h.store();
    st.setInt("Cash", 999);
    st.setInt("ActiveVine", 3);
    st.setInt("HPScaleMult", 4);
    st.setFloat("BonusProgress", 0.25f);
    StoredValues::writeIntArray(st, "UnlockedVines", {1, 0, 0, 0});
    st.setInt("LevelsPlayed", 3); // the level manager's keys are always read
    game.boot();
    GameSession& gs = game.session();
    EXPECT_EQ(gs.cash, 77);
    EXPECT_EQ(gs.vineID, 1);
    // The designer left this at its default of 0, so the stored 4 would show up here if it were
    // read.
    EXPECT_EQ(gs.hpScaleMult, 0);
    EXPECT_FLOAT_EQ(gs.bonusProgress, 0.5f);
    EXPECT_EQ(gs.unlockedVines, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(gs.unlockedTrees, firstStart(5)); // still filled from the catalogue
    EXPECT_EQ(game.manager().levelsPlayed, 3);
    EXPECT_EQ(game.activeLevel(), "Boot"); // and no level is loaded
}

TEST(GameSessionProgress, TestModeLevelFindsItsComponentsAtCreation) {
    HeadlessWorld h;
    Handle<PlayerController> player;
    h->openScene(
        "Level_2",
        [&](Scene& s, std::string&) {
            auto* gs = s.createObject("GameSession")->addComponent<GameSession>();
            gs->testMode = true;
            fillCatalogues(*gs);
            // The list is replaced whole, since this test builds its own scene and has no fixture
            // to fill it.
            s.createObject("LevelManager")->addComponent<LevelManager>()->scenes = {"Level_1", "Level_2"};
            player = s.createObject("Player")->addComponent<PlayerController>()->handle<PlayerController>();
            return true;
        },
        2);
    ASSERT_TRUE(GameSession::Instance);
    // The player is created after the session component and no frame has run yet, so the session
    // cannot find it while its own component is being added.
    EXPECT_EQ(GameSession::Instance->playerCtrl.get(), player.get());
    h.frames(2);
    // In a normal boot two frames are enough to switch to the saved level. Test mode has to leave
    // the opened scene in place.
    EXPECT_EQ(h->activeScene()->name(), "Level_2");
}

TEST(GameSessionItems, AnIdOutsideItsCatalogueGivesItemZeroAndAnError) {
    struct Case {
        int vine, flower, tomb;
    };
    for (const Case c : {Case{4, 4, 5}, Case{-1, -3, -1}, Case{100, 9, 50}}) {
        GameWorld game;
        game.boot();
        GameSession& gs = game.session();
        gs.vineID = c.vine;
        gs.flowerID = c.flower;
        gs.tombTreeID = c.tomb;
        game.h.log().clear();
        EXPECT_EQ(gs.FetchVineSO(), gs.vineSO[0]);
        EXPECT_EQ(gs.FetchFlowerGO(), gs.flowerGO[0]);
        EXPECT_EQ(gs.FetchTombGO(), gs.tombGO[0]);
        int errors = 0;
        for (auto& l : game.h.log().lines())
            errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 3) << c.vine;
        // Mended: told once per bad value, however often the items are fetched.
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(gs.FetchVineSO(), gs.vineSO[0]);
            EXPECT_EQ(gs.FetchTombGO(), gs.tombGO[0]);
        }
        gs.vineID = c.vine - 1000;
        EXPECT_EQ(gs.FetchVineSO(), gs.vineSO[0]);
        errors = 0;
        for (auto& l : game.h.log().lines())
            errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 4) << c.vine;
    }
    GameWorld empty(5, [](Scene&, GameSession& gs, LevelManager&) {
        gs.vineSO.clear();
        gs.tombGO.clear();
    });
    empty.boot();
    EXPECT_EQ(empty.session().FetchVineSO(), nullptr);
    EXPECT_EQ(empty.session().FetchTombGO(), nullptr);
    EXPECT_TRUE(empty.session().unlockedVines.empty());
}

TEST(GameSessionItems, CustomizeRandomizeSkipsFlowerAndTombZero) {
    GameWorld game;
    game.boot();
    GameSession& gs = game.session();
    std::set<int> vines, flowers, tombs;
    // If the draws are even, the chance that one of four values never turns up in 400 rounds is
    // about 4 * 0.75^400, practically nil.
    for (int i = 0; i < 400; ++i) {
        gs.CustomizeRandomize();
        vines.insert(gs.vineID);
        flowers.insert(gs.flowerID);
        tombs.insert(gs.tombTreeID);
    }
    EXPECT_EQ(vines, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(flowers, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(tombs, (std::set<int>{1, 2, 3, 4}));
    // Randomizing changes the ids in memory and writes no save, and the boot before it has not
    // saved either.
    EXPECT_EQ(game.h.store().saveCount(), 0);
}

TEST(GameSessionEvents, StartRaisesInitialiseThenLevelStartOnce) {
    // Declared before the world so that it outlives the listeners, which hold a reference to it.
    std::vector<std::string> order;
    GameWorld game(5, [&](Scene&, GameSession& gs, LevelManager&) {
        // Designer listeners come before the game state's own.
        gs.OnGameStart.add(gs, [&] { order.push_back("OnGameStart"); });
        gs.level_start.add(gs, [&] { order.push_back("level_start"); });
        gs.OnGameEnd.add(gs, [&] { order.push_back("OnGameEnd"); });
    });
    game.boot();
    // An exact comparison, so a second raise or an early OnGameEnd would fail it too.
    EXPECT_EQ(order, (std::vector<std::string>{"OnGameStart", "level_start"}));
    EXPECT_EQ(game.h.log().count("Level_START EVENT"), 1);
    EXPECT_EQ(game.h.log().count("Level_FINISH EVENT"), 0);
    // Raised by hand, as no level is won here. The log line comes from the session's own listener.
    game.session().level_finish.raise();
    EXPECT_EQ(game.h.log().count("Level_FINISH EVENT"), 1);
    game.winAndMoveOn();
    EXPECT_EQ(game.h.log().count("Level_START EVENT"), 2);
    EXPECT_EQ(order.back(), "level_start");
}

TEST(GameSessionEvents, ListenersOfUnloadedLevelsAreSkipped) {
    GameWorld game;
    int wins = 0;
    int winsOfLevel3 = 0;
    // Serves as an owner that dies with its level scene, which is what makes a listener stale.
    struct Listener : Component {};
    game.levelContent = [&](Scene& s) { s.createObject("Listener")->addComponent<Listener>(); };
    game.boot();
    for (int level = 1; level <= 3; ++level) {
        auto* l = game.h->findComponent<Listener>();
        ASSERT_NE(l, nullptr);
        // level is captured by value, because the loop variable is gone by the time the event is
        // raised.
        game.session().WinGame.add(*l, [&, level] {
            ++wins;
            winsOfLevel3 += level == 3;
        });
        // No move after level 3, so its owner is still alive when the event is raised.
        if (level < 3) game.winAndMoveOn();
    }
    // Entries of dead owners stay in the list and are passed over when raising, so the size counts
    // registrations, not live listeners.
    EXPECT_EQ(game.session().WinGame.size(), 3u);
    game.session().WinGame.raise();
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(winsOfLevel3, 1);
}

TEST(GameSessionLifetime, ASecondCopyDestroysItselfAndKeepsTheFirst) {
    GameWorld game;
    game.boot();
    // The addresses are taken before the second load, to tell a surviving first copy from a
    // replacement.
    GameSession* first = &game.session();
    LevelManager* firstManager = &game.manager();
    // Boot again, as if the first scene were loaded a second time.
    game.h->loadScene(0);
    game.h.frames(3);
    EXPECT_EQ(GameSession::Instance.get(), first);
    EXPECT_EQ(LevelManager::Instance.get(), firstManager);
    EXPECT_EQ(game.h->findComponents<GameSession>().size(), 1u);
    EXPECT_EQ(game.h->findComponents<LevelManager>().size(), 1u);
    // The duplicate must go before it raises its own start event, or this would be 2.
    EXPECT_EQ(game.h.log().count("Level_START EVENT"), 1);
}

TEST(SocialInitializer, InitialisesOnlyWhenNotYetInitialised) {
    GameWorld game;
    game.boot();
    EXPECT_TRUE(game.h.social().isInitialized());
    EXPECT_EQ(game.h.social().initializeCalls(), 1);
    GameWorld again;
    // Done before the boot, so the single call counted below is this one and the boot adds none.
    again.h.social().initialize();
    again.boot();
    EXPECT_EQ(again.h.social().initializeCalls(), 1);
}

} // namespace
} // namespace bramble::testing
