// Saves handed to the store's writer thread: whole, in order, reported on the owner's thread, and
// finished before the store goes.
#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"

#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace bramble {
namespace {

std::string storeFile(const TempDir& dir) {
    return (dir.path / SqliteStore::kFileName).string();
}

std::unique_ptr<SqliteStore> openOrFail(const std::string& dir) {
    std::string error;
    auto s = SqliteStore::open(dir, error);
    EXPECT_TRUE(s) << error;
    return s;
}

constexpr int kKeys = 2000;

// Generation g: every key's text names g, and so does the counter.
void writeGeneration(KeyValueStore& s, int gen) {
    s.setInt("generation", gen);
    for (int i = 0; i < kKeys; ++i)
        s.setString("key" + std::to_string(i), "generation " + std::to_string(gen));
}

// The generations the file's rows name, read in one statement by a connection of its own that waits
// for the writer's lock.
std::set<std::string> generationsInFile(const std::string& file) {
    sqlite3* db = nullptr;
    std::set<std::string> seen;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT kind, value FROM entries", -1, &st, nullptr), SQLITE_OK);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        seen.insert(kind == "int" ? "generation " + value : value);
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return seen;
}

// Many quick saves: a reader beside the writer always finds one whole generation, never an older one
// than it saw before; the verdicts come only when delivered, once each and in order; the file ends
// with the last generation.
TEST(SqliteStoreBackground, QuickSavesAreWrittenWholeInOrderAndTheLastWins) {
    TempDir dir;
    auto s = openOrFail(dir.str());
    ASSERT_TRUE(s);
    std::vector<int> verdicts; // the generation of each save, as its verdict came
    int lastSeen = 0;
    constexpr int kSaves = 40;
    for (int gen = 1; gen <= kSaves; ++gen) {
        writeGeneration(*s, gen);
        s->saveInBackground([&verdicts, gen](bool saved) {
            EXPECT_TRUE(saved);
            verdicts.push_back(gen);
        });
        if (gen % 8 == 0) {
            auto seen = generationsInFile(storeFile(dir));
            ASSERT_LE(seen.size(), 1u) << "rows of more than one generation: " << *seen.begin() << ", ...";
            if (seen.empty()) continue;
            int found = std::stoi(seen.begin()->substr(11));
            EXPECT_GE(found, lastSeen);
            lastSeen = found;
        }
        if (gen % 5 == 0) s->deliverSaveResults();
    }
    s->finishSaves();
    std::vector<int> all;
    for (int gen = 1; gen <= kSaves; ++gen)
        all.push_back(gen);
    EXPECT_EQ(verdicts, all);
    EXPECT_EQ(generationsInFile(storeFile(dir)), std::set<std::string>{"generation 40"});
    EXPECT_EQ(s->failedSaves(), 0);
    s.reset();
    EXPECT_EQ(openOrFail(dir.str())->getInt("generation"), kSaves);
}

// A synchronous save after background ones: the waiting snapshot is covered by it, the earlier verdicts
// are reported first, and the file holds the values as they are now.
TEST(SqliteStoreBackground, ASaveAfterBackgroundSavesWritesTheNewestAndReportsTheEarlierFirst) {
    TempDir dir;
    auto s = openOrFail(dir.str());
    ASSERT_TRUE(s);
    std::vector<std::string> order;
    for (int gen = 1; gen <= 3; ++gen) {
        writeGeneration(*s, gen);
        s->saveInBackground(
            [&order, gen](bool saved) { order.push_back(std::to_string(gen) + (saved ? "" : "!")); });
    }
    writeGeneration(*s, 4);
    ASSERT_TRUE(s->save());
    order.push_back("save");
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3", "save"}));
    EXPECT_EQ(generationsInFile(storeFile(dir)), std::set<std::string>{"generation 4"});
}

// Another process holds the store locked: background saves fail, are counted and logged once when
// delivered (not before), the caller hears false; once the lock is gone the next save writes it all.
TEST(SqliteStoreBackground, AFailedBackgroundSaveIsReportedOnceAndTheNextOneRetries) {
    TempDir dir;
    auto s = openOrFail(dir.str());
    ASSERT_TRUE(s);
    writeGeneration(*s, 1);
    ASSERT_TRUE(s->save());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile(dir).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    int refused = 0;
    for (int gen = 2; gen <= 3; ++gen) {
        writeGeneration(*s, gen);
        s->saveInBackground([&refused](bool saved) { refused += !saved; });
        s->finishSaves();
    }
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(s->failedSaves(), 2);
    EXPECT_TRUE(s->lastSaveFailed());
    int errors = 0;
    for (auto& line : log.lines())
        errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.containsSubstring("could not be saved (the earlier progress is kept)"));

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    writeGeneration(*s, 4);
    bool saved = false;
    s->saveInBackground([&saved](bool ok) { saved = ok; });
    s->finishSaves();
    EXPECT_TRUE(saved);
    EXPECT_FALSE(s->lastSaveFailed());
    EXPECT_TRUE(log.containsSubstring("saved again"));
    EXPECT_EQ(generationsInFile(storeFile(dir)), std::set<std::string>{"generation 4"});
}

// The store goes (the game quits) right after a save is handed over: the write is finished first, and
// its verdict given. An in-memory store's image waits for the write as well.
TEST(SqliteStoreBackground, DestructionAndTheImageWaitForTheWrite) {
    TempDir dir;
    bool saved = false;
    {
        auto s = openOrFail(dir.str());
        ASSERT_TRUE(s);
        writeGeneration(*s, 7);
        s->saveInBackground([&saved](bool ok) { saved = ok; });
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(openOrFail(dir.str())->getInt("generation"), 7);

    std::string error;
    auto image = SqliteStore::openImage("", "image", error);
    ASSERT_TRUE(image) << error;
    writeGeneration(*image, 3);
    image->saveInBackground();
    auto copy = SqliteStore::openImage(image->image(), "copy", error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->getInt("generation"), 3);
    EXPECT_EQ(copy->size(), size_t(kKeys + 1));
}

// In a world, a frame reports the finished save: its verdict comes from the world's step.
TEST(SqliteStoreBackground, AFrameDeliversTheVerdict) {
    TempDir dir;
    testing::HeadlessWorld h;
    std::shared_ptr<SqliteStore> s = openOrFail(dir.str());
    ASSERT_TRUE(s);
    h->setService<KeyValueStore>(s);
    writeGeneration(*s, 1);
    bool saved = false;
    s->saveInBackground([&saved](bool ok) { saved = ok; });
    for (int frame = 0; frame < 5000 && !saved; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.frames(1);
    }
    EXPECT_TRUE(saved);
}

} // namespace
} // namespace bramble
