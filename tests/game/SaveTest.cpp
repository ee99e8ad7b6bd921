#include "GameFixture.h"

#include "enemies/CoinBox.h"
#include "game/StoredValues.h"
#include "ui/UI_Manager.h"

#include <gtest/gtest.h>

#include <functional>

namespace bramble::testing {
namespace {

TEST(SaveGame, WritesEveryKeyButBonusActivated) {
    GameWorld game(5);
    game.h.store().setInt("Current lvl", 4);
    game.h.store().setInt("LevelsPlayed", 3);
    game.h.store().setInt("BonusActivated", 1);
    game.boot();
    GameSession& gs = game.session();
    gs.cash = 420;
    gs.vineID = 2;
    gs.flowerID = 3;
    gs.tombTreeID = 1;
    gs.bonusID = 5;
    gs.bonusProgress = 0.8f;
    gs.hpScaleMult = 2;
    gs.unlockedVines = {1, 0, 1, 0};
    gs.unlockedTrees = {1, 1, 0, 0, 0, 1}; // a longer list is written as it is
    game.h.store().setInt("BonusActivated", 7);
    game.manager().currentScene = 2; // the level in memory, which a failed load leaves unchanged
    game.h.log().clear();
    game.manager().SaveGame();

    const auto& saved = game.h.store().saved();
    using V = MemoryStore::Value;
    const std::map<std::string, V, std::less<>> expected{
        {"Current lvl", V(2)},
        {"LevelsPlayed", V(3)},
        {"UnlockedVines", V(StoredValues::encodeIntArray({1, 0, 1, 0}))},
        {"UnlockedFlowers", V(StoredValues::encodeIntArray({1, 0, 0, 0}))},
        {"UnlockedTrees", V(StoredValues::encodeIntArray({1, 1, 0, 0, 0, 1}))},
        {"Cash", V(420)},
        {"ActiveVine", V(2)},
        {"ActiveFlower", V(3)},
        {"ActiveTomb", V(1)},
        {"BonusID", V(5)},
        {"BonusProgress", V(0.8f)},
        {"HPScaleMult", V(2)},
        {"BonusActivated", V(7)}, // untouched
    };
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(game.h.store().saveCount(), 1);
    EXPECT_EQ(game.h.log().lines().size(), 1u);
    EXPECT_TRUE(game.h.log().contains("Game data saved!"));
}

TEST(SaveGame, ProgressSurvivesARestartOfTheApp) {
    std::map<std::string, MemoryStore::Value, std::less<>> device;
    {
        GameWorld game(5);
        game.boot();
        game.winAndMoveOn(); // playing level 2, one completed
        game.session().cash = 100;
        game.session().unlockedFlowers = {1, 0, 1, 0};
        game.session().flowerID = 2;
        game.session().bonusProgress = 0.75f;
        game.manager().SaveGame(); // the level end saves on the won level
        device = game.h.store().saved();
    }
    GameWorld again(5);
    again.restore(device);
    again.boot();
    EXPECT_EQ(again.activeLevel(), "Level_2");
    EXPECT_EQ(again.manager().levelsPlayed, 1);
    EXPECT_EQ(again.session().cash, 100);
    EXPECT_EQ(again.session().unlockedFlowers, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(again.session().flowerID, 2);
    EXPECT_FLOAT_EQ(again.session().bonusProgress, 0.75f);
}

TEST(SaveGame, PauseSavesOncePerPauseAfterTheFirstSecond) {
    GameWorld game(5);
    game.boot();
    game.h->sendApplicationPause(true);
    game.h.run(0.9);
    game.h->sendApplicationPause(false);
    EXPECT_EQ(game.h.store().saveCount(), 0);
    EXPECT_FALSE(game.h.log().contains("ONPAUSE"));
    game.h.run(0.2);
    game.h->setInBackground(true);
    game.h->setInBackground(true);  // still the same pause
    game.h->setInBackground(false); // coming back has nothing new to save
    EXPECT_EQ(game.h.store().saveCount(), 1);
    EXPECT_EQ(game.h.log().count("ONPAUSE"), 1);
    EXPECT_EQ(game.h.store().saved().at("Current lvl"), MemoryStore::Value(1));
}

TEST(SaveGame, QuitSavesAtOnce) {
    GameWorld game(5);
    game.boot();
    game.session().cash = 9;
    game.h->sendApplicationQuit();
    EXPECT_EQ(game.h.store().saveCount(), 1);
    EXPECT_EQ(game.h.store().saved().at("Cash"), MemoryStore::Value(9));
    ASSERT_GE(game.h.log().lines().size(), 2u);
    auto& lines = game.h.log().lines();
    EXPECT_EQ(lines[lines.size() - 2].text, "Game data saved!");
    EXPECT_EQ(lines.back().text, "ONQUIT");
}

// Saved progress is what the level key says; LoadData reads nothing into the game.
TEST(SaveGame, LoadDataOnlyReportsWhetherProgressExists) {
    struct Case {
        const char* name;
        std::function<void(MemoryStore&)> store;
        bool exists;
    };
    for (const Case& c : {
             Case{"an empty store", [](MemoryStore&) {}, false},
             Case{"other keys, no level", [](MemoryStore& s) { s.setInt("Cash", 900); }, false},
             Case{"a level saved", [](MemoryStore& s) { s.setInt("Current lvl", 3); }, true},
         }) {
        SCOPED_TRACE(c.name);
        GameWorld game(5);
        game.boot();
        int cash = game.session().cash, level = game.manager().currentScene;
        c.store(game.h.store());
        game.h.store().setInt("LevelsPlayed", 40);
        EXPECT_EQ(game.manager().LoadData(), c.exists);
        EXPECT_EQ(game.h.log().lines().back().text,
                  c.exists ? "Game data loaded!" : "There is no save data!");
        EXPECT_EQ(game.h.log().lines().back().level, c.exists ? LogLevel::Info : LogLevel::Error);
        EXPECT_EQ(game.session().cash, cash) << "nothing is read";
        EXPECT_EQ(game.manager().currentScene, level);
        EXPECT_EQ(game.manager().levelsPlayed, 0);
    }
}

TEST(SaveGame, WithoutAGameStateTheStoredProgressIsKept) {
    HeadlessWorld h;
    h.store().setInt("Cash", 500);
    StoredValues::writeIntArray(h.store(), "UnlockedVines", {1, 1, 1});
    auto* lm = h.object("LevelManager")->addComponent<LevelManager>();
    lm->levelsPlayed = 4;
    lm->SaveGame();
    EXPECT_EQ(h.store().saved().at("Cash"), MemoryStore::Value(500));
    EXPECT_EQ(StoredValues::readIntArray(h.store(), "UnlockedVines"), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(h.store().saved().at("LevelsPlayed"), MemoryStore::Value(4));
}

// The level end as the interface runs it: the pay joins the total and is saved with the move on.
void winLevel(GameWorld& game) {
    game.manager().WinLevel(100, false);
}

// A kill at any moment leaves what the last save wrote. Restarted from that, the game must play the
// level after the last one paid, with the cash of exactly the levels counted.
using Saved = std::map<std::string, MemoryStore::Value, std::less<>>;

// A game restarted from what a kill left (one world at a time: the game state is a single instance).
struct Restarted {
    std::string level;
    int levelsPlayed, cash, hpScaleMult;
};
Restarted restartFrom(const Saved& saved) {
    GameWorld again(5);
    again.restore(saved);
    again.boot();
    return {again.activeLevel(), again.manager().levelsPlayed, again.session().cash,
            again.session().hpScaleMult};
}

TEST(SaveGame, AKillAtAnyMomentNeitherReplaysNorPaysTwice) {
    std::vector<std::pair<std::string, Saved>> kills; // what a kill right after each moment leaves
    {
        GameWorld game(5);
        game.h.store().setInt("Current lvl", 4);
        game.h.store().setInt("LevelsPlayed", 3);
        game.h.store().setInt("Cash", 300);
        game.boot();
        game.h.run(1.1); // pauses save from here on
        auto pause = [&] { game.h->sendApplicationPause(true); };
        const std::vector<std::pair<std::string, std::function<void()>>> moments{
            {"paused while playing level 4", pause},
            {"level 4 won", [&] { winLevel(game); }},
            {"paused on the score board", pause},
            {"moved on to level 5", [&] { game.moveOn(); }},
            {"paused while playing level 5", pause},
            {"level 5 won: the list wraps", [&] { winLevel(game); }},
            {"the shop saves on the score board", [&] { game.manager().SaveGame(); }},
            {"moved on to level 1", [&] { game.moveOn(); }},
            {"quit", [&] { game.h->sendApplicationQuit(); }},
        };
        for (auto& [moment, step] : moments) {
            step();
            kills.emplace_back(moment, game.h.store().saved());
        }
        EXPECT_EQ(game.manager().levelsPlayed, 5);
        EXPECT_EQ(game.session().cash, 500);
    }
    // Each restart plays the level after the last one paid, with the cash of exactly the levels counted.
    int lastPlayed = 3;
    for (auto& [moment, saved] : kills) {
        Restarted r = restartFrom(saved);
        EXPECT_EQ(r.cash, 100 * r.levelsPlayed) << moment;
        EXPECT_EQ(r.level, "Level_" + std::to_string(r.levelsPlayed % 5 + 1)) << moment;
        EXPECT_EQ(r.hpScaleMult, r.levelsPlayed / 5) << moment;
        EXPECT_GE(r.levelsPlayed, lastPlayed) << moment; // a saved win is never lost
        lastPlayed = r.levelsPlayed;
    }
    EXPECT_EQ(lastPlayed, 5);
}

// A coin box's cash counts at once on screen but is kept only with a win: a lost attempt can't be
// farmed, while what the player bought (saved at once) stays bought. Each level has one box.
TEST(SaveGame, CoinBoxCashIsKeptOnlyWithTheWin) {
    struct Case {
        const char* name;
        std::function<void(GameWorld&)> after; // what follows the box's pay
        int cash, stored;                      // in memory and stored, then
    };
    auto lose = [](GameWorld& g) {
        g.manager().RestartScene();
        g.h.frames(2);
    };
    const std::vector<Case> cases{
        {"lost", lose, 600, 600},
        {"won", [](GameWorld& g) { winLevel(g); }, 750, 750},
        {"won, moved on, then lost",
         [&](GameWorld& g) {
             winLevel(g);
             g.moveOn();
             lose(g);
         },
         750, 750},
        {"a purchase, then lost",
         [&](GameWorld& g) {
             g.session().AddCash(-500); // the shop's pick, saved at once
             g.manager().SaveGame();
             EXPECT_EQ(g.h.store().saved().at("Cash"), MemoryStore::Value(100));
             lose(g);
         },
         100, 100},
        {"paused (a kill may follow)", [](GameWorld& g) { g.h->sendApplicationPause(true); }, 650, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld game(5);
        game.levelContent = [](Scene& s) {
            s.createObject("UI")->addComponent<UI_Manager>();
            s.createObject("Box")->addComponent<CoinBox>()->setEnabled(false);
        };
        game.h.store().setInt("Current lvl", 2);
        game.h.store().setInt("LevelsPlayed", 1);
        game.h.store().setInt("Cash", 600);
        game.boot();
        game.h.run(1.1);
        auto openBox = [&] {
            game.h->findComponent<CoinBox>(true)->setEnabled(true);
            game.h.run(1.1);
        };
        openBox();
        ASSERT_EQ(game.session().cash, 650) << "counted at once";
        c.after(game);
        EXPECT_EQ(game.session().cash, c.cash);
        EXPECT_EQ(game.h.store().getInt("Cash"), c.stored); // a lost level saves nothing
        // The level played again (or the next one) pays its box again, and a pause stores none of it.
        bool newLevel = !game.h->findComponent<CoinBox>(true)->enabled();
        if (newLevel) openBox();
        EXPECT_EQ(game.session().cash, c.cash + (newLevel ? 50 : 0));
        game.h->sendApplicationPause(true);
        EXPECT_EQ(game.h.store().saved().at("Cash"), MemoryStore::Value(c.stored));
    }
}

TEST(SaveGame, ALevelThatFailsToLoadLeavesTheProgressAsItWas) {
    const Saved stored{{"Current lvl", 3}, {"LevelsPlayed", 2}, {"Cash", 200}};
    {
        // At start: the stored level is broken; the game stays in the boot scene and quits.
        GameWorld game(5);
        game.restore(stored);
        game.brokenLevels = {"Level_3"};
        game.boot();
        ASSERT_EQ(game.activeLevel(), "Boot");
        game.h->sendApplicationQuit();
        EXPECT_EQ(game.h.store().saveCount(), 0);
        EXPECT_EQ(game.h.store().values(), stored);
    }
    Saved afterMoveOn;
    {
        // On the move on: the win is kept, and the level after it plays once its file is fixed.
        GameWorld game(5);
        game.restore(stored);
        game.h.store().setInt("Current lvl", 2);
        game.h.store().setInt("LevelsPlayed", 1);
        game.h.store().setInt("Cash", 100);
        game.brokenLevels = {"Level_3"};
        game.boot();
        winLevel(game);
        game.moveOn();
        ASSERT_EQ(game.activeLevel(), "Level_2");
        game.h->sendApplicationQuit();
        afterMoveOn = game.h.store().saved();
    }
    Restarted fixed = restartFrom(afterMoveOn);
    EXPECT_EQ(fixed.level, "Level_3");
    EXPECT_EQ(fixed.levelsPlayed, 2);
    EXPECT_EQ(fixed.cash, 200);
}

TEST(SaveGame, ARefusedSaveIsNotReportedAsSavedAndTheNextOneRetries) {
    GameWorld game(5);
    game.boot();
    game.session().cash = 40;
    game.manager().SaveGame();
    game.h.store().failSaves(true);
    game.session().cash = 140;
    game.h.log().clear();
    game.manager().SaveGame();
    EXPECT_FALSE(game.h.log().contains("Game data saved!"));
    EXPECT_EQ(game.h.store().saved().at("Cash"), MemoryStore::Value(40));
    game.h.store().failSaves(false);
    game.manager().SaveGame();
    EXPECT_EQ(game.h.store().saved().at("Cash"), MemoryStore::Value(140));
}

} // namespace
} // namespace bramble::testing
