#include "platform/services/MemoryStore.h"
#include "platform/services/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace bramble {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "bramble-store-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
};

std::unique_ptr<SqliteStore> openOrFail(const std::string& dir) {
    std::string error;
    auto s = SqliteStore::open(dir, error);
    EXPECT_TRUE(s) << error;
    return s;
}

// The rules every backend keeps, whatever it writes to.
void checkReadRules(KeyValueStore& s) {
    EXPECT_EQ(s.getInt("missing"), 0);
    EXPECT_EQ(s.getFloat("missing"), 0.0f);
    EXPECT_EQ(s.getString("missing"), "");
    EXPECT_FALSE(s.hasKey("missing"));

    s.setInt("i", 7);
    s.setFloat("f", 2.5f);
    s.setString("t", "seven");
    // A value read as another type gives that type's default.
    EXPECT_EQ(s.getFloat("i"), 0.0f);
    EXPECT_EQ(s.getString("i"), "");
    EXPECT_EQ(s.getInt("f"), 0);
    EXPECT_EQ(s.getInt("t"), 0);
    EXPECT_EQ(s.getFloat("t"), 0.0f);

    // Setting another type replaces the value and its type.
    s.setString("i", "now text");
    EXPECT_EQ(s.getInt("i"), 0);
    EXPECT_EQ(s.getString("i"), "now text");

    s.deleteKey("f");
    EXPECT_FALSE(s.hasKey("f"));
    EXPECT_TRUE(s.hasKey("t"));
    s.deleteAll();
    EXPECT_FALSE(s.hasKey("t"));
    EXPECT_FALSE(s.hasKey("i"));
}

TEST(Store, ReadRulesHoldForBothBackends) {
    MemoryStore memory;
    checkReadRules(memory);
    TempDir dir;
    auto sqlite = openOrFail(dir.str());
    ASSERT_TRUE(sqlite);
    checkReadRules(*sqlite);
}

TEST(SqliteStore, SavedValuesSurviveReopenWithTheirTypes) {
    TempDir dir;
    const std::string awkward = "it's \"quoted\"'); DROP TABLE entries; --\n\xE2\x9C\xBF";
    const std::string withNul("a\0b", 3);
    {
        auto s = openOrFail(dir.str());
        ASSERT_TRUE(s);
        s->setInt("max", INT_MAX);
        s->setInt("min", INT_MIN);
        s->setFloat("pi", 3.14159274f);
        s->setFloat("tiny", -1.0e-30f);
        s->setFloat("nan", std::nanf(""));
        s->setString("empty", "");
        s->setString(awkward, awkward);
        s->setString(withNul, withNul);
        s->setString("dropped", "x");
        s->deleteKey("dropped");
        ASSERT_TRUE(s->save());
        s->setInt("unsaved", 1); // never written
    }
    auto s = openOrFail(dir.str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), 8u);
    EXPECT_EQ(s->getInt("max"), INT_MAX);
    EXPECT_EQ(s->getInt("min"), INT_MIN);
    EXPECT_EQ(s->getFloat("pi"), 3.14159274f);
    EXPECT_EQ(s->getFloat("tiny"), -1.0e-30f);
    EXPECT_TRUE(std::isnan(s->getFloat("nan")));
    EXPECT_TRUE(s->hasKey("empty"));
    EXPECT_EQ(s->getString("empty"), "");
    EXPECT_EQ(s->getInt("empty"), 0);
    EXPECT_EQ(s->getString(awkward), awkward);
    EXPECT_EQ(s->getString(withNul), withNul);
    EXPECT_FALSE(s->hasKey("dropped"));
    EXPECT_FALSE(s->hasKey("unsaved"));
    EXPECT_EQ(s->getFloat("max"), 0.0f); // the type came back too

    s->deleteAll();
    ASSERT_TRUE(s->save());
    s.reset();
    EXPECT_EQ(openOrFail(dir.str())->size(), 0u);
}

TEST(SqliteStore, OpeningProblemsAreReportedNotThrown) {
    TempDir dir;
    std::string error;

    std::ofstream(dir.path / "plain-file") << "x";
    EXPECT_FALSE(SqliteStore::open((dir.path / "plain-file").string(), error));
    EXPECT_NE(error.find("plain-file"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(SqliteStore::open("", error));
    EXPECT_FALSE(error.empty());

    fs::create_directory(dir.path / "garbage");
    std::ofstream(dir.path / "garbage" / SqliteStore::kFileName) << std::string(4096, 'g');
    error.clear();
    EXPECT_FALSE(SqliteStore::open((dir.path / "garbage").string(), error));
    EXPECT_NE(error.find(SqliteStore::kFileName), std::string::npos) << error;

    // A file from a newer game is left alone rather than rewritten in an older layout.
    {
        auto s = openOrFail(dir.str());
        ASSERT_TRUE(s);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    error.clear();
    EXPECT_FALSE(SqliteStore::open(dir.str(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(SqliteStore, DefaultProfileDirFollowsXdgThenHome) {
    TempDir dir;
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;

    setenv("XDG_DATA_HOME", (dir.path / "xdg").c_str(), 1);
    setenv("HOME", (dir.path / "home").c_str(), 1);
    EXPECT_EQ(defaultProfileDir(), (dir.path / "xdg" / "bramble").string());
    EXPECT_TRUE(fs::is_directory(dir.path / "xdg" / "bramble"));

    for (const char* xdg : {"", "relative/path"}) {
        setenv("XDG_DATA_HOME", xdg, 1);
        EXPECT_EQ(defaultProfileDir(), (dir.path / "home" / ".local" / "share" / "bramble").string()) << xdg;
    }
    EXPECT_TRUE(fs::is_directory(dir.path / "home" / ".local" / "share" / "bramble"));

    if (hadXdg)
        setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}

} // namespace
} // namespace bramble
