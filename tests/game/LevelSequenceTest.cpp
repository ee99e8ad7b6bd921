#include "GameFixture.h"

#include "stage/TimeManager.h"

#include <gtest/gtest.h>

#include <climits>

namespace bramble::testing {
namespace {

TEST(LevelStart, LoadsTheStoredLevel) {
    struct Case {
        std::optional<int> storedLevel;
        int levelsPlayed;
        int storedHp;
        std::string loads;
        int currentScene;
        int hpScaleMult;
    };
    const Case cases[] = {
        {std::nullopt, 0, 0, "Level_1", 1, 0}, // fresh install: 0 reads as 1
        {3, 2, 0, "Level_3", 3, 0},
        {5, 9, 1, "Level_5", 5, 1},
        {9, 0, 2, "Level_1", 9, 0},  // above the list, nothing played: health step reset
        {9, 12, 2, "Level_1", 9, 2}, // above the list after play: health step kept
        {-2, 4, 1, "Level_1", -2, 1},
    };
    for (const auto& c : cases) {
        GameWorld game(5);
        // A missing key is left missing, so that the default is tested and not a stored 0.
        if (c.storedLevel) game.h.store().setInt("Current lvl", *c.storedLevel);
        game.h.store().setInt("LevelsPlayed", c.levelsPlayed);
        game.h.store().setInt("HPScaleMult", c.storedHp);
        game.boot();
        std::string label = c.storedLevel ? std::to_string(*c.storedLevel) : "none";
        EXPECT_EQ(game.activeLevel(), c.loads) << label;
        // The stored number is kept as it is even when it lies outside the list. With 9 stored,
        // Level_1 is on screen while currentScene still says 9.
        EXPECT_EQ(game.manager().currentScene, c.currentScene) << label;
        EXPECT_EQ(game.manager().lastScene, c.currentScene) << label;
        EXPECT_EQ(game.session().hpScaleMult, c.hpScaleMult) << label;
        EXPECT_EQ(game.manager().levelsPlayed, c.levelsPlayed) << label;
        EXPECT_EQ(game.h.log().count("scene0"), 2) << label;
    }
}

TEST(LevelStart, AStoredLevelOutsideTheListWrapsOnTheNextMove) {
    for (int stored : {8, -2}) {
        GameWorld game(5);
        game.h.store().setInt("Current lvl", stored);
        game.h.store().setInt("LevelsPlayed", 11);
        game.boot();
        EXPECT_EQ(game.activeLevel(), "Level_1") << stored;
        // Level_1 was on screen already, but the manager still holds 8 or -2. This move brings the
        // number back to 1 and opens Level_1 again, and the next one goes on to Level_2.
        game.winAndMoveOn();
        EXPECT_EQ(game.activeLevel(), "Level_1") << stored;
        EXPECT_EQ(game.manager().currentScene, 1) << stored;
        EXPECT_EQ(game.manager().levelsPlayed, 12) << stored;
        // Whole rounds through the list, by integer division: 12 played over 5 levels gives 2.
        EXPECT_EQ(game.session().hpScaleMult, 12 / 5) << stored;
        game.winAndMoveOn();
        EXPECT_EQ(game.activeLevel(), "Level_2") << stored;
    }
}

TEST(LevelStart, ALevelListThatNamesAnUnregisteredSceneIsRefused) {
    struct Case {
        std::vector<std::string> list;
        std::string mentions;
    };
    const Case cases[] = {
        {{"Level_1", "Level_2", "Level_9"},
         "\"Level_9\", which the scene list (scenes.json) does not register"},
        // Level 6 loads "Level_6" at index 6, which five registered levels lack.
        {{"Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Level_1"},
         "needs the scene \"Level_6\" at index 6 of the scene list (scenes.json), which lacks it"},
    };
    for (const auto& c : cases) {
        // The callback runs after the fixture has filled the list, so the assignment replaces it.
        GameWorld game(5, [&](Scene&, GameSession&, LevelManager& lm) { lm.scenes = c.list; });
        game.boot();
        // Extra frames give a late load the time to happen. They also show that the error is
        // logged once and not on each frame.
        game.h.frames(10);
        EXPECT_EQ(game.activeLevel(), "Boot") << c.mentions;
        EXPECT_NE(game.manager().startError.find(c.mentions), std::string::npos) << game.manager().startError;
        int errors = 0;
        for (auto& line : game.h.log().lines())
            errors += line.level == LogLevel::Error;
        EXPECT_EQ(errors, 1) << c.mentions;
        EXPECT_TRUE(game.h.log().containsSubstring(c.mentions));
    }
}

// A tester's start at a chosen level: the saved level is written back until that level is won.
TEST(LevelStart, AChosenLevelPlaysWithoutMovingTheSavedLevelUntilWon) {
    GameWorld game(5);
    game.h.store().setInt("Current lvl", 2);
    game.h->setService<ChosenStartLevel>(std::make_shared<ChosenStartLevel>(ChosenStartLevel{4}));
    game.boot();
    EXPECT_EQ(game.activeLevel(), "Level_4");
    game.manager().SaveGame();
    game.h.frames(2);
    EXPECT_EQ(game.h.store().getInt("Current lvl"), 2) << "played, not won";
    game.manager().WinLevel(0, false);
    game.h.frames(2);
    EXPECT_EQ(game.h.store().getInt("Current lvl"), 5) << "the win moves the saved level on";
    game.moveOn();
    EXPECT_EQ(game.activeLevel(), "Level_5");
    game.manager().SaveGame();
    game.h.frames(2);
    EXPECT_EQ(game.h.store().getInt("Current lvl"), 5);
}

TEST(LevelStart, AChosenLevelOutsideTheListIsRefused) {
    for (int chosen : {6, 99}) {
        GameWorld game(5);
        game.h->setService<ChosenStartLevel>(std::make_shared<ChosenStartLevel>(ChosenStartLevel{chosen}));
        game.boot();
        EXPECT_EQ(game.manager().startError,
                  "there is no level " + std::to_string(chosen) + " (the game has levels 1 to 5)");
        EXPECT_EQ(game.activeLevel().rfind("Level_", 0), std::string::npos) << "no level loads";
    }
}

TEST(LevelSequence, CountsSaturateInsteadOfOverflowing) {
    GameWorld game(5);
    game.h.store().setInt("LevelsPlayed", INT_MAX);
    // Adding 100 to INT_MAX - 50 would overflow an int, so the sum has to stop at INT_MAX. The
    // part cut off is not remembered: taking 100 away again gives INT_MAX - 100.
    game.h.store().setInt("Cash", INT_MAX - 50);
    game.boot();
    game.session().AddCash(100);
    EXPECT_EQ(game.session().cash, INT_MAX);
    game.session().AddCash(-100);
    EXPECT_EQ(game.session().cash, INT_MAX - 100);
    game.winAndMoveOn();
    EXPECT_EQ(game.manager().levelsPlayed, INT_MAX);
    // A count stuck at its limit does not hold the level back, since the next scene comes from the
    // current level.
    EXPECT_EQ(game.activeLevel(), "Level_2");
}

TEST(LevelSequence, CountsAndWrapsAroundWithTenLevels) {
    GameWorld game(10);
    game.boot();
    // The first entry is the level after the boot, so loaded[i] is the level after i moves, while
    // hpAfter[i] belongs to move i + 1.
    std::vector<std::string> loaded{game.activeLevel()};
    std::vector<int> hpAfter;
    for (int move = 1; move <= 20; ++move) {
        game.winAndMoveOn();
        loaded.push_back(game.activeLevel());
        hpAfter.push_back(game.session().hpScaleMult);
        EXPECT_EQ(game.manager().levelsPlayed, move);
    }
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(loaded[size_t(i)], "Level_" + std::to_string(i % 10 + 1)) << i;
    EXPECT_EQ(hpAfter[8], 0);  // nine levels won: still the first round
    EXPECT_EQ(hpAfter[9], 1);  // ten
    EXPECT_EQ(hpAfter[18], 1); // nineteen
    EXPECT_EQ(hpAfter[19], 2); // twenty
    EXPECT_EQ(game.manager().currentScene, 1);
}

TEST(LevelSequence, WinningLevelTenWithNinePlayedWraps) {
    GameWorld game(10);
    game.h.store().setInt("Current lvl", 10);
    game.h.store().setInt("LevelsPlayed", 9);
    game.boot();
    ASSERT_EQ(game.activeLevel(), "Level_10");
    game.winAndMoveOn();
    EXPECT_EQ(game.manager().levelsPlayed, 10);
    // The count is raised before the health step is worked out: 10 / 10 gives 1, while the 9 from
    // the store would give 0.
    EXPECT_EQ(game.session().hpScaleMult, 1);
    EXPECT_EQ(game.activeLevel(), "Level_1");
    // Index 1 and not 0, since the boot scene holds index 0.
    EXPECT_EQ(game.h->activeScene()->buildIndex(), 1);
}

TEST(LevelSequence, ALossChangesNothing) {
    GameWorld game(5);
    game.h.store().setInt("Current lvl", 3);
    game.h.store().setInt("LevelsPlayed", 2);
    game.boot();
    // Set in memory and not saved. If a restart read the store again, the 50 would be lost.
    game.session().cash = 50;
    // Taken after the boot, so just the saves made by the restarts could raise it.
    int savesBefore = game.h.store().saveCount();
    for (int loss = 0; loss < 4; ++loss) {
        // A handle turns false once its object is destroyed, so it can be tested after the
        // restart, where a plain pointer would dangle.
        auto oldRoot = game.h->findObject("Level_3 root")->handle();
        game.manager().RestartScene();
        game.h.frames(1);
        EXPECT_FALSE(oldRoot) << "a fresh copy of the level replaces the old one";
        EXPECT_NE(game.h->findObject("Level_3 root"), nullptr);
    }
    EXPECT_EQ(game.activeLevel(), "Level_3");
    EXPECT_EQ(game.manager().levelsPlayed, 2);
    EXPECT_EQ(game.manager().currentScene, 3);
    EXPECT_EQ(game.session().cash, 50);
    EXPECT_EQ(game.h.store().saveCount(), savesBefore);
    EXPECT_TRUE(game.h.analytics().events().empty());
    // The one line is from the boot; the four restarts raise no level start.
    EXPECT_EQ(game.h.log().count("Level_START EVENT"), 1);
}

TEST(LevelSequence, AnEmptyLevelListDoesNotCrash) {
    // The health step is the count divided by the list length in the tests above, so a length of 0
    // needs its own path. Here the game keeps opening Level_1 and still counts the win.
    GameWorld game(3, [](Scene&, GameSession&, LevelManager& lm) { lm.scenes.clear(); });
    game.boot();
    EXPECT_EQ(game.activeLevel(), "Level_1");
    game.winAndMoveOn();
    EXPECT_EQ(game.activeLevel(), "Level_1");
    EXPECT_EQ(game.manager().levelsPlayed, 1);
    EXPECT_TRUE(game.h.log().contains("LevelManager: the scenes list is empty"));
}

// The count after the move on decides what opens.
bool bonusAdOpensAt(int c) {
    // True for 2, 4, 6, 9, 12 and so on, with 3 left out. Zero and negative multiples of three
    // count as well, since -3 % 3 is 0 in C++.
    return c == 2 || c == 4 || (c % 3 == 0 && c != 3);
}

TEST(AdOpenings, BonusAdAndBannerByCountAfterTheMove) {
    for (int c = -3; c <= 25; ++c) { // below 1 only from a damaged store
        GameWorld game(5);
        // One less than c is stored, so that the single move below brings the count to exactly c.
        game.h.store().setInt("LevelsPlayed", c - 1);
        game.boot();
        // The boot leaves the bonus ad closed even for a stored count that would open it, such as
        // 6. It takes a move on to open it.
        EXPECT_FALSE(game.manager().allowBonusAd);
        game.winAndMoveOn();
        EXPECT_EQ(game.manager().levelsPlayed, c);
        EXPECT_EQ(game.manager().allowBonusAd, bonusAdOpensAt(c)) << "count " << c;
    }
}

TEST(AdOpenings, AReturningPlayerAtTenWaitsForTwelve) {
    GameWorld game(5);
    game.h.store().setInt("LevelsPlayed", 10);
    game.boot();
    EXPECT_TRUE(game.manager().allowInterstitial); // set at creation from the stored count
    game.winAndMoveOn();
    // The first move makes the count 11, which is no multiple of three. The second makes it 12.
    EXPECT_FALSE(game.manager().allowBonusAd);
    game.winAndMoveOn();
    EXPECT_TRUE(game.manager().allowBonusAd);
}

TEST(AdOpenings, InterstitialsOpenFromTheSecondLevelCompleted) {
    struct Case {
        int stored;
        bool atCreation;
        bool afterOneMove;
    };
    // The limit is a count of 2. With 1 stored it is closed at creation and opens when the move
    // raises the count to 2; with 0 stored one move reaches 1 and it stays closed.
    for (const Case c :
         {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}, Case{7, true, true}}) {
        GameWorld game(5);
        game.h.store().setInt("LevelsPlayed", c.stored);
        game.boot();
        EXPECT_EQ(game.manager().allowInterstitial, c.atCreation) << c.stored;
        game.winAndMoveOn();
        EXPECT_EQ(game.manager().allowInterstitial, c.afterOneMove) << c.stored;
    }
}

TEST(Preload, RaisesTheCountAndHoldsTheNextLevel) {
    GameWorld game(5);
    game.h.store().setInt("Current lvl", 2);
    game.h.store().setInt("BonusActivated", 1);
    game.boot();
    EXPECT_TRUE(game.manager().bonusActivated);
    game.session().startRoutine(game.session().LoadNextLevel());
    // The two runs lie on either side of the one-second mark: nothing is loading after 0.9
    // seconds, and the load exists after 1.1.
    game.h.run(0.9);
    EXPECT_EQ(game.manager().asyncOp, nullptr);
    game.h.run(0.2);
    ASSERT_NE(game.manager().asyncOp, nullptr);
    EXPECT_FALSE(game.manager().asyncOp->allowActivation);
    EXPECT_EQ(game.manager().asyncOp->index, 3);
    EXPECT_FALSE(game.manager().bonusActivated);
    // The count and the current level already move on when the preload begins, not when the level
    // is shown. That is why a later move starts from 3 and lands on 4.
    EXPECT_EQ(game.manager().levelsPlayed, 1);
    EXPECT_EQ(game.manager().currentScene, 3);
    game.h.frames(5);
    EXPECT_EQ(game.activeLevel(), "Level_2"); // nothing allows the activation
    // Moving on as well skips a level; the move clears the handle.
    game.winAndMoveOn();
    EXPECT_EQ(game.activeLevel(), "Level_4");
    EXPECT_EQ(game.manager().asyncOp, nullptr);
}

TEST(BonusOffer, WithoutAnInterfaceTheOfferIsAbsent) {
    GameWorld game(5);
    game.boot();
    // A bare component to run the routine on, so the manager's routine is driven by an object
    // other than the manager.
    struct Runner : Component {};
    auto* runner = game.h->createObject("Stage")->addComponent<Runner>();
    runner->startRoutine(game.manager().DelayedBonusOffer());
    game.h.run(1.5);
    // What counts is that the routine gets through 1.5 seconds without an interface to call. The
    // check just confirms that none turned up.
    EXPECT_FALSE(game.session().uiManager);
}

TEST(SlowMotionOpening, RunsOnceWhenTheFirstTimeManagerRegisters) {
    GameWorld game(5);
    // Each level scene gets its own TimeManager, so moving on registers a second one, which must
    // not start the slow motion again.
    game.levelContent = [](Scene& s) { s.createObject("Time")->addComponent<TimeManager>(); };
    game.boot();
    game.h.frames(2);
    EXPECT_EQ(game.h.log().count("TimeSlow"), 1);
    EXPECT_LT(game.h->time().timeScale(), 0.5f);
    // Put back by hand, so the next level begins at normal speed.
    game.h->time().setTimeScale(1);
    game.winAndMoveOn();
    game.h.frames(3);
    EXPECT_EQ(game.h.log().count("TimeSlow"), 1);
}

// The opening's level replaced while it is still slow: the next level plays at full speed, not at 0.1.
TEST(SlowMotionOpening, ALevelReplacedMidwayLeavesNormalSpeed) {
    GameWorld game(5);
    game.levelContent = [](Scene& s) { s.createObject("Time")->addComponent<TimeManager>(); };
    game.boot();
    double fixed = game.h->time().fixedDeltaTime();
    game.h.frames(2);
    ASSERT_LT(game.h->time().timeScale(), 0.5f);
    game.winAndMoveOn();
    game.h.frames(90); // 1.5 s: past the opening's end
    EXPECT_FLOAT_EQ(game.h->time().timeScale(), 1.0f);
    EXPECT_NEAR(game.h->time().fixedDeltaTime(), fixed, 1e-9);
}

} // namespace
} // namespace bramble::testing
