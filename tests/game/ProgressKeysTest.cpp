// The kinds of the game's keys, declared once, hold for what the game writes; a key stored as
// another kind reads as missing (logged once) rather than as 0, and the next save writes it right.
#include "GameFixture.h"

#include "game/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace bramble::testing {
namespace {

std::string_view declaredKind(std::string_view key) {
    for (const KeyKind& k : progressKeyKinds())
        if (k.key == key) return k.kind;
    return {};
}

// The progress after a win, from the progress before alone.
TEST(ProgressAfterWin, MovesOnCountsPaysAndStepsTheBonus) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int level, played, levels, cash, pay;
        bool bonusStep;
        float bonus;
        int wantLevel, wantPlayed, wantHp, wantCash;
        float wantBonus;
    };
    for (const Case& c : {
             Case{"a middle level", 2, 1, 5, 30, 100, true, 1, 3, 2, 7, 130, 0.79f},
             Case{"the last level wraps with the enemy step", 5, 9, 5, 0, 100, true, 0.16f, 1, 10, 2, 100, 0},
             Case{"a stored level outside the list wraps", 9, 3, 5, 0, 100, false, 0.5f, 1, 4, 0, 100, 0.5f},
             Case{"a level 0 (first start) wraps too", 0, 0, 5, 0, 100, true, 0, 1, 1, 0, 100, 0},
             Case{"no level list stays on level 1", 1, 1, 0, 0, 100, false, 1, 1, 2, 7, 100, 1},
             Case{"the counters and the cash saturate", 3, kMax, 5, kMax - 50, 100, false, 1, 4, kMax, 7,
                  kMax, 1},
         }) {
        SCOPED_TRACE(c.name);
        Progress before;
        before.currentLevel = c.level;
        before.levelsPlayed = c.played;
        before.cash = c.cash;
        before.bonusProgress = c.bonus;
        before.hpScaleMult = 7;
        before.unlockedTrees = {1, 0, 1};
        Progress won = afterWin(before, c.levels, c.pay, c.bonusStep);
        EXPECT_EQ(won.currentLevel, c.wantLevel);
        EXPECT_EQ(won.levelsPlayed, c.wantPlayed);
        EXPECT_EQ(won.hpScaleMult, c.wantHp);
        EXPECT_EQ(won.cash, c.wantCash);
        EXPECT_NEAR(won.bonusProgress, c.wantBonus, 1e-6f);
        EXPECT_GE(won.bonusProgress, 0);
        EXPECT_EQ(won.unlockedTrees, before.unlockedTrees) << "a win unlocks nothing";
    }
}

TEST(ProgressKeys, EveryKeyTheGameSavesIsDeclaredWithTheKindItIsWritten) {
    GameWorld game(5);
    game.boot();
    game.manager().SaveGame();
    static constexpr std::string_view names[] = {"int", "float", "text"};
    ASSERT_FALSE(game.h.store().saved().empty());
    for (const auto& [key, value] : game.h.store().saved())
        EXPECT_EQ(declaredKind(key), names[value.index()]) << key;
    for (const char* key : {"BonusActivated", "Sound", "Vibration"}) // read, or written elsewhere
        EXPECT_EQ(declaredKind(key), "int") << key;
}

TEST(ProgressKeys, AKeyStoredAsAnotherKindReadsAsMissingAndIsLoggedOnce) {
    TempDir dir;
    std::string error;
    {
        auto s = SqliteStore::open(dir.str(), error);
        ASSERT_TRUE(s) << error;
        s->setString("Cash", "5000");
        s->setFloat("Current lvl", 7.0f);
        s->setInt("BonusProgress", 1);
        s->setInt("UnlockedVines", 3);
        s->setInt("ActiveVine", 2);       // the right kind: kept
        s->setString("NotTheGames", "x"); // not the game's key: kept as it is
        ASSERT_TRUE(s->save());
    }
    LogCapture log;
    auto s = SqliteStore::open(dir.str(), error);
    ASSERT_TRUE(s) << error;
    s->expectKinds(progressKeyKinds());
    for (const char* key : {"Cash", "Current lvl", "BonusProgress", "UnlockedVines"})
        EXPECT_FALSE(s->hasKey(key)) << key;
    EXPECT_EQ(s->getInt("ActiveVine"), 2);
    EXPECT_EQ(s->getString("NotTheGames"), "x");
    ASSERT_EQ(s->corrupt().size(), 4u);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(
        log.containsSubstring("is corrupt at \"Cash\": a text where the game keeps an int; it reads as "
                              "missing"));
    EXPECT_TRUE(log.containsSubstring("\"BonusProgress\": an int where the game keeps a float"));
    auto cash =
        std::find_if(s->corrupt().begin(), s->corrupt().end(), [](auto& c) { return c.key == "Cash"; });
    ASSERT_NE(cash, s->corrupt().end());
    EXPECT_EQ(cash->value, "5000"); // shown as stored by --dump-progress

    // The game's value replaces it at the next save; a later open finds nothing wrong.
    s->setInt("Cash", 100);
    ASSERT_TRUE(s->save());
    s.reset();
    log.clear();
    s = SqliteStore::open(dir.str(), error);
    ASSERT_TRUE(s) << error;
    s->expectKinds(progressKeyKinds());
    EXPECT_TRUE(s->corrupt().empty());
    EXPECT_EQ(s->getInt("Cash"), 100);
    EXPECT_FALSE(s->hasKey("Current lvl"));
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace bramble::testing
