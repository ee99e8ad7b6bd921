// The kinds of the game's keys, declared once, hold for what the game writes; a key stored as
// another kind reads as missing (logged once) rather than as 0, and the next save writes it right.
#include "GameFixture.h"

#include "game/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bramble::testing {
namespace {

std::string_view declaredKind(std::string_view key) {
    for (const KeyKind& k : progressKeyKinds())
        if (k.key == key) return k.kind;
    return {};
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
