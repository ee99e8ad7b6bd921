#include "GameFixture.h"

#include "game/StoredValues.h"

#include <gtest/gtest.h>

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
    game.manager().currentScene = 2; // the key comes from the active scene, not this
    game.h.log().clear();
    game.manager().SaveGame();

    const auto& saved = game.h.store().saved();
    using V = MemoryStore::Value;
    const std::map<std::string, V, std::less<>> expected{
        {"Current lvl", V(4)},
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
    for (auto& [key, value] : device)
        std::visit(
            [&, &k = key](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>)
                    again.h.store().setInt(k, v);
                else if constexpr (std::is_same_v<T, float>)
                    again.h.store().setFloat(k, v);
                else
                    again.h.store().setString(k, v);
            },
            value);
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
    game.h->setInBackground(true); // still the same pause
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

TEST(SaveGame, LoadDataOnlyReportsWhetherProgressExists) {
    GameWorld game(5);
    game.boot();
    EXPECT_FALSE(game.manager().LoadData());
    EXPECT_EQ(game.h.log().lines().back().level, LogLevel::Error);
    EXPECT_EQ(game.h.log().lines().back().text, "There is no save data!");
    game.manager().SaveGame();
    EXPECT_TRUE(game.manager().LoadData());
    EXPECT_EQ(game.h.log().lines().back().text, "Game data loaded!");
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

} // namespace
} // namespace bramble::testing
