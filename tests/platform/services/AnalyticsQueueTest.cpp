#include "platform/services/AnalyticsQueue.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsEnvelope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace bramble {
namespace {

namespace fs = std::filesystem;

std::string event(int level) {
    return AnalyticsEnvelope::eventJson(AnalyticsEnvelope::randomId(), "level_start", {{"level", level}},
                                        1000 + level, {"s", "d", "1.0.0", "desktop"});
}

std::vector<int> levels(const AnalyticsQueue::Batch& b) {
    std::vector<int> out;
    for (auto& e : b.events)
        out.push_back(nlohmann::json::parse(e)["params"]["level"].get<int>());
    return out;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::unique_ptr<AnalyticsQueue> openQueue(const TempDir& dir, int64_t capacity = AnalyticsQueue::kCapacity) {
    std::string error;
    auto q = AnalyticsQueue::open(dir.str(), error, capacity);
    EXPECT_TRUE(q) << error;
    return q;
}

TEST(AnalyticsQueue, EventsAndTheDeviceSurviveAReopenInOrder) {
    TempDir dir;
    std::string device;
    {
        auto q = openQueue(dir);
        ASSERT_TRUE(q);
        device = q->device();
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(q->append(event(i)));
        q->remove(q->oldest(1), true);
    } // as a kill would leave it: every append was its own commit
    auto q = openQueue(dir);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->device(), device);
    EXPECT_EQ(device.size(), 32u);
    EXPECT_EQ(device.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(levels(q->oldest(10)), (std::vector<int>{2, 3}));
    EXPECT_EQ(q->size(), 2);
}

TEST(AnalyticsQueue, PastItsBoundTheOldestGoAndAreCountedUntilDelivered) {
    TempDir dir;
    auto q = openQueue(dir, 5);
    ASSERT_TRUE(q);
    for (int i = 1; i <= 8; ++i)
        q->append(event(i));
    EXPECT_EQ(q->size(), 5);
    AnalyticsQueue::Batch b = q->oldest(5);
    EXPECT_EQ(levels(b), (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(b.dropped, 3);

    // While the batch is away two more come, pushing two of its own events out.
    q->append(event(9));
    q->append(event(10));
    EXPECT_EQ(q->dropped(), 5);
    q->remove(b, true); // the 3 it carried were reported; the 2 since were not
    EXPECT_EQ(q->dropped(), 2);
    EXPECT_EQ(levels(q->oldest(5)), (std::vector<int>{9, 10}));

    // A refused batch reported nothing: its count stays for the next.
    AnalyticsQueue::Batch refused = q->oldest(5);
    q->remove(refused, false);
    EXPECT_EQ(q->size(), 0);
    EXPECT_EQ(q->dropped(), 2);
}

TEST(AnalyticsQueue, AnAppendThatFindsTheFileBusyIsWrittenWithTheNext) {
    TempDir dir;
    auto q = openQueue(dir);
    ASSERT_TRUE(q);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / AnalyticsQueue::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(q->append(event(1)));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(q->append(event(2)));
    EXPECT_EQ(levels(q->oldest(10)), (std::vector<int>{1, 2}));
}

// A file that isn't a queue the game can read is moved aside whole, with one line, and a new queue
// starts; the progress beside it is never touched.
TEST(AnalyticsQueue, AnUnreadableFileIsSetAsideAndANewOneStarted) {
    auto withSql = [](const char* sql) {
        return [sql](const fs::path& p) {
            sqlite3* db = nullptr;
            sqlite3_open(p.c_str(), &db);
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            sqlite3_close(db);
        };
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& p) { std::ofstream(p) << std::string(5000, 'x'); }},
        {"a database cut short",
         [&](const fs::path& p) {
             withSql("CREATE TABLE t (x); INSERT INTO t VALUES (randomblob(20000))")(p);
             fs::resize_file(p, 3000);
         }},
        {"a trigger of someone else's",
         withSql("CREATE TABLE events (seq INTEGER PRIMARY KEY, body TEXT);"
                 "CREATE TRIGGER t AFTER INSERT ON events BEGIN DELETE FROM events; END")},
        {"a newer schema", withSql("PRAGMA user_version = 9")},
        {"events without a body column", withSql("CREATE TABLE events (seq INTEGER PRIMARY KEY)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::path file = dir.path / AnalyticsQueue::kFileName;
        c.make(file);
        std::string bad = readAll(file);
        std::ofstream(dir.path / "store.db") << "the progress";
        LogCapture log;
        auto q = openQueue(dir);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->size(), 0);
        EXPECT_TRUE(q->append(event(1)));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("moved to " + file.string() + ".bad-"), std::string::npos)
            << log.lines()[0].text;
        int aside = 0;
        for (auto& entry : fs::directory_iterator(dir.path)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(std::string(AnalyticsQueue::kFileName) + ".bad-", 0) == 0 &&
                name.find("-wal") == std::string::npos) {
                ++aside;
                EXPECT_TRUE(readAll(entry.path()) == bad) << "the file set aside is not as it was";
            }
        }
        EXPECT_EQ(aside, 1);
        EXPECT_EQ(readAll(dir.path / "store.db"), "the progress");
    }
}

} // namespace
} // namespace bramble
