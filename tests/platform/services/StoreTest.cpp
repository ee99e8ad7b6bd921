#include "platform/core/Log.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/SqliteStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bramble {
namespace {

namespace fs = std::filesystem;

// A failed open is recorded as a test failure and null is returned, so a caller has to check the
// pointer before going on. EXPECT is used because ASSERT returns without a value and would not
// compile here.
std::unique_ptr<SqliteStore> openOrFail(const std::string& dir) {
    std::string error;
    auto s = SqliteStore::open(dir, error);
    EXPECT_TRUE(s) << error;
    return s;
}

// The rules every backend keeps, whatever it writes to.
void checkReadRules(KeyValueStore& s) {
    // The store has to arrive empty. A missing key reads as zero or empty text, so hasKey is what
    // tells it from a stored zero.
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
    // The int 7 must be gone, not hidden beside the text, so reading it gives the default 0.
    EXPECT_EQ(s.getInt("i"), 0);
    EXPECT_EQ(s.getString("i"), "now text");

    s.deleteKey("f");
    // Deleting one key leaves its neighbours alone; "t" has to survive until deleteAll.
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
    // Used both as a key and as a value below, so quotes, SQL punctuation, a line break and a
    // multi-byte character must pass unchanged through both columns.
    const std::string awkward = "it's \"quoted\"'); DROP TABLE entries; --\n\xE2\x9C\xBF";
    // The length is given because construction from a bare literal stops at the NUL and would keep
    // just "a".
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
    // Nine keys were set before the save. "dropped" was deleted and "nan" comes back as missing,
    // which leaves seven.
    EXPECT_EQ(s->size(), 7u);
    EXPECT_EQ(s->getInt("max"), INT_MAX);
    EXPECT_EQ(s->getInt("min"), INT_MIN);
    EXPECT_EQ(s->getFloat("pi"), 3.14159274f);
    EXPECT_EQ(s->getFloat("tiny"), -1.0e-30f);
    EXPECT_FALSE(s->hasKey("nan")); // not a number is no value: stored as missing
    EXPECT_TRUE(s->hasKey("empty"));
    EXPECT_EQ(s->getString("empty"), "");
    EXPECT_EQ(s->getInt("empty"), 0);
    EXPECT_EQ(s->getString(awkward), awkward);
    EXPECT_EQ(s->getString(withNul), withNul);
    EXPECT_FALSE(s->hasKey("dropped"));
    EXPECT_FALSE(s->hasKey("unsaved"));
    EXPECT_EQ(s->getFloat("max"), 0.0f); // the type came back too

    s->deleteAll();
    // An emptied store must also reach the file: the reopen below would find the seven old keys if
    // the save had merely skipped them.
    ASSERT_TRUE(s->save());
    s.reset();
    EXPECT_EQ(openOrFail(dir.str())->size(), 0u);
}

TEST(SqliteStore, OpeningProblemsAreReportedNotThrown) {
    TempDir dir;
    std::string error;

    // The temporary stream closes at the end of this statement, so the file exists on disk before
    // the open tries to use it as a folder.
    std::ofstream(dir.path / "plain-file") << "x";
    EXPECT_FALSE(SqliteStore::open((dir.path / "plain-file").string(), error));
    EXPECT_NE(error.find("plain-file"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(SqliteStore::open("", error));
    EXPECT_FALSE(error.empty());

    fs::create_directory(dir.path / "garbage");
    // These bytes lack the header a SQLite file starts with, so the file exists and is readable
    // but is no database.
    std::ofstream(dir.path / "garbage" / SqliteStore::kFileName) << std::string(4096, 'g');
    error.clear();
    EXPECT_FALSE(SqliteStore::open((dir.path / "garbage").string(), error));
    EXPECT_NE(error.find(SqliteStore::kFileName), std::string::npos) << error;

    // A file from a newer game is left alone rather than rewritten in an older layout.
    {
        // Opening creates the store file, and the end of the block closes it before the raw
        // connection below changes it.
        auto s = openOrFail(dir.str());
        ASSERT_TRUE(s);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
    // user_version is a number SQLite keeps in the file for the application's own use. With 99 in
    // it, open has to refuse and say that the file is newer.
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    error.clear();
    EXPECT_FALSE(SqliteStore::open(dir.str(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// SQL that the file itself carries would run on the game's own writes: such a store is refused, untouched.
TEST(SqliteStore, AStoreWithTriggersOrViewsIsRefusedAndLeftAsItIs) {
    const char* schemas[] = {
        "CREATE TRIGGER wipe AFTER INSERT ON entries BEGIN DELETE FROM entries WHERE key = 'Cash'; END",
        "CREATE VIEW peek AS SELECT key FROM entries",
    };
    for (const char* sql : schemas) {
        TempDir dir;
        {
            auto s = openOrFail(dir.str());
            ASSERT_TRUE(s);
            s->setInt("Cash", 500);
            ASSERT_TRUE(s->save());
        }
        auto file = dir.path / SqliteStore::kFileName;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
        std::ifstream in(file, std::ios::binary);
        std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        std::string error;
        EXPECT_FALSE(SqliteStore::open(dir.str(), error)) << sql;
        EXPECT_NE(error.find("which the game never makes"), std::string::npos) << error;
        std::ifstream again(file, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
                  before)
            << sql;
    }
}

TEST(SqliteStore, DefaultProfileDirFollowsXdgThenHome) {
    TempDir dir;
    // The values are copied because setenv may invalidate the pointer getenv returned. hadXdg is
    // kept apart since an empty copy can't tell an unset variable from an empty one.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;

    setenv("XDG_DATA_HOME", (dir.path / "xdg").c_str(), 1);
    setenv("HOME", (dir.path / "home").c_str(), 1);
    EXPECT_EQ(defaultProfileDir(), (dir.path / "xdg" / "bramble").string());
    EXPECT_TRUE(fs::is_directory(dir.path / "xdg" / "bramble"));

    // An empty or relative XDG_DATA_HOME is passed over, and the path under HOME is used instead.
    for (const char* xdg : {"", "relative/path"}) {
        setenv("XDG_DATA_HOME", xdg, 1);
        EXPECT_EQ(defaultProfileDir(), (dir.path / "home" / ".local" / "share" / "bramble").string()) << xdg;
    }
    EXPECT_TRUE(fs::is_directory(dir.path / "home" / ".local" / "share" / "bramble"));

    // The environment belongs to the whole process, so later tests would otherwise see paths
    // inside a deleted folder.
    if (hadXdg)
        setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}

// SQLite allocates the message on failure, so it is released with sqlite3_free, which accepts the
// null left after success.
void execOrFail(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
}

// Each comparison adds 1 or 0, so lines of other levels leave the count alone.
int errorLines(const LogCapture& log) {
    int n = 0;
    for (auto& line : log.lines())
        n += line.level == LogLevel::Error;
    return n;
}

// Values the game could not have written read as missing, each logged once, and the next save drops them.
TEST(SqliteStore, CorruptValuesReadAsMissingAndTheNextSaveDropsThem) {
    TempDir dir;
    {
        auto s = openOrFail(dir.str());
        s->setInt("good", 5);
        ASSERT_TRUE(s->save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
    // A damaged file may lack the kind check too.
    execOrFail(db, "ALTER TABLE entries RENAME TO old; CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, "
                   "kind TEXT NOT NULL, value); INSERT INTO entries SELECT * FROM old; DROP TABLE old");
    // Each row holds a key, a kind and a value as SQL source, pasted unescaped into the INSERT,
    // hence the inner quotes. 4294967296 is 2^32 and -2147483649 is one below the smallest 32-bit
    // int. 1e300 is finite as a double but too large for a float, and SQLite reads 9e999 as
    // infinity. In the latin1 row, E9 announces a multi-byte UTF-8 sequence that 74 can't
    // continue.
    const char* rows[][3] = {
        {"'big'", "'int'", "4294967296"},
        {"'small'", "'int'", "-2147483649"},
        {"'word'", "'int'", "'abc'"},
        {"'nan'", "'float'", "NULL"},
        {"'huge'", "'float'", "1e300"},
        {"'inf'", "'float'", "9e999"},
        {"'latin1'", "'text'", "CAST(X'E9746521' AS TEXT)"},
        {"'blob'", "'text'", "X'41'"},
        {"CAST(X'C0AF' AS TEXT)", "'int'", "1"}, // an overlong slash as the key
        {"'odd'", "'what'", "1"},
    };
    for (auto& r : rows)
        execOrFail(db, std::string("INSERT INTO entries VALUES (") + r[0] + ", " + r[1] + ", " + r[2] + ")");
    sqlite3_close(db);

    // Capture starts before the open, because the corrupt values are logged while the file is
    // loaded.
    LogCapture log;
    auto s = openOrFail(dir.str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), 1u);
    EXPECT_EQ(s->getInt("good"), 5);
    // Nine of the ten rows are looked up here; the one with the malformed key is checked through
    // its log line below.
    for (const char* key : {"big", "small", "word", "nan", "huge", "inf", "latin1", "blob", "odd"})
        EXPECT_FALSE(s->hasKey(key)) << key;
    EXPECT_EQ(s->getInt("big"), 0);
    EXPECT_EQ(s->getFloat("nan"), 0.0f);
    // One entry and one error line are expected per bad row, ten of each.
    ASSERT_EQ(s->corrupt().size(), std::size(rows));
    EXPECT_EQ(errorLines(log), int(std::size(rows)));
    EXPECT_TRUE(log.containsSubstring("\"latin1\": a text that is not UTF-8"));
    EXPECT_TRUE(log.containsSubstring("\"\\xC0\\xAF\": a key that is not UTF-8 text"));
    EXPECT_TRUE(log.containsSubstring("\"big\": an int outside the 32-bit range"));

    // Nothing was set since the load, so this save must rewrite the file on account of the corrupt
    // rows alone.
    ASSERT_TRUE(s->save());
    s.reset();
    // Cleared so that the count below covers just the second load.
    log.clear();
    s = openOrFail(dir.str());
    EXPECT_TRUE(s->corrupt().empty());
    EXPECT_EQ(s->size(), 1u);
    EXPECT_EQ(errorLines(log), 0);
}

// A save the device refuses keeps the earlier state whole, is logged once however often it is retried,
// is counted, and the first save after the fault writes everything.
TEST(SqliteStore, AFailedSaveKeepsTheEarlierStateAndTheNextSaveRetries) {
    // make starts the fault through a second connection and clear ends it, after which a save must
    // work again.
    struct Fault {
        const char* name;
        std::function<void(sqlite3*)> make, clear;
    };
    // Read before a fault lowers it, and captured by value in the lambdas that lower and restore
    // it.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const Fault faults[] = {
        {"locked by another process", [](sqlite3* other) { execOrFail(other, "BEGIN EXCLUSIVE"); },
         [](sqlite3* other) { execOrFail(other, "COMMIT"); }},
        {"damaged schema",
         [](sqlite3* other) {
             // The trigger makes each INSERT into the table fail with an error, so the save can
             // begin but can't complete.
             execOrFail(
                 other,
                 "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END");
         },
         [](sqlite3* other) { execOrFail(other, "DROP TRIGGER refuse"); }},
        // No file may grow: what a full disk does to the journal and the database.
        {"full disk",
         [unlimited](sqlite3*) {
             // Writing past the limit raises SIGXFSZ, which by default kills the process. With the
             // signal ignored, the write fails with an error the store can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // Just the soft limit drops to zero. The hard limit stays, since a process without
             // privileges could not raise it again in clear.
             rlimit none{0, unlimited.rlim_max};
             setrlimit(RLIMIT_FSIZE, &none);
         },
         [unlimited](sqlite3*) { setrlimit(RLIMIT_FSIZE, &unlimited); }},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        // Each fault gets its own folder and store, so the failure counts below start from zero.
        TempDir dir;
        auto s = openOrFail(dir.str());
        ASSERT_TRUE(s);
        s->setInt("generation", 1);
        s->setString("text", std::string(5000, '1'));
        ASSERT_TRUE(s->save());
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path / SqliteStore::kFileName).c_str(), &other), SQLITE_OK);
        f.make(other);

        LogCapture log;
        s->setInt("generation", 2);
        // Ten times the saved text, so the file has to grow, which the "full disk" case forbids.
        // The other digit shows which state a later read returns.
        s->setString("text", std::string(50000, '2'));
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(s->save());
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_FALSE(s->save());
        // Ended before the earlier state is read, because an exclusive lock would keep that reader
        // out as well. The store has not retried yet, so the file still holds generation 1.
        f.clear(other);
        sqlite3_close(other);
        // The time is noted in the test report and has no limit to meet.
        RecordProperty(std::string(f.name) + " save ms", std::to_string(ms));
        EXPECT_EQ(s->failedSaves(), 2);
        EXPECT_TRUE(s->lastSaveFailed());
        EXPECT_EQ(errorLines(log), 1);
        EXPECT_TRUE(log.containsSubstring("could not be saved (the earlier progress is kept)"));
        {
            auto earlier = openOrFail(dir.str());
            ASSERT_TRUE(earlier);
            EXPECT_EQ(earlier->getInt("generation"), 1);
            EXPECT_EQ(earlier->getString("text"), std::string(5000, '1'));
        }
        // Nothing is set again, so the store must have kept generation 2 in memory through both
        // failures.
        EXPECT_TRUE(s->save());
        EXPECT_FALSE(s->lastSaveFailed());
        EXPECT_TRUE(log.containsSubstring("saved again"));
        s.reset();
        auto now = openOrFail(dir.str());
        EXPECT_EQ(now->getInt("generation"), 2);
        EXPECT_EQ(now->getString("text"), std::string(50000, '2'));
    }
}

// A folder the game may not write in: the save fails (the journal can't be made), the earlier state
// stays whole, and once the folder is writable again the next save goes through. Root writes
// anywhere, so as root the case runs in a child process as the user "nobody", who owns the folder.
TEST(SqliteStore, AReadOnlyFolderFailsTheSaveAndTheNextSaveRetries) {
    TempDir dir;
    // Null when not running as root; the child takes that to mean it keeps its present user.
    const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    if (geteuid() == 0) {
        if (!nobody) GTEST_SKIP() << "running as root with no user \"nobody\" to run the case as";
        // mkdtemp gives access to the owner alone, so without the change of owner the child could
        // not enter the folder.
        ASSERT_EQ(chown(dir.path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // Carries the failure text to the parent, since a gtest failure recorded in the child would be
    // lost with it.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(out[0]);
        // The first check that fails, or nothing.
        auto check = [&]() -> std::string {
            // The user id goes last: once it is given up, the process may no longer change its
            // groups.
            if (nobody &&
                (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
                return "could not become nobody";
            std::string error;
            auto s = SqliteStore::open(dir.str(), error);
            if (!s) return "open: " + error;
            s->setInt("generation", 1);
            if (!s->save()) return "the first save failed";
            if (chmod(dir.path.c_str(), 0555) != 0) return "chmod";
            LogCapture log;
            s->setInt("generation", 2);
            if (s->save() || s->save()) return "a save into a read-only folder succeeded";
            if (s->failedSaves() != 2 || errorLines(log) != 1) return "not counted, or not logged once";
            // Opened while the folder is still read-only, so loading an existing store must work
            // without write access to the folder.
            if (auto earlier = SqliteStore::open(dir.str(), error);
                !earlier || earlier->getInt("generation") != 1)
                return "the earlier state was not kept";
            chmod(dir.path.c_str(), 0755);
            if (!s->save()) return "the save after the folder came back failed";
            s.reset();
            auto now = SqliteStore::open(dir.str(), error);
            return now && now->getInt("generation") == 2 ? "" : "the retried save was not kept";
        };
        std::string failure = check();
        (void)!write(out[1], failure.data(), failure.size());
        // _exit ends the child here. Returning from the test body would run TempDir's destructor
        // on the folder the parent shares and go on to the remaining tests twice.
        _exit(failure.empty() ? 0 : 1);
    }
    // While the parent held a write end open, the read loop below would never see the end of the
    // data and would hang.
    close(out[1]);
    std::string failure;
    char buf[256];
    // Reading until the end comes before waitpid, so the child can't be stuck on a full pipe while
    // the parent waits for it.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        failure.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(failure, "");
    // A child that crashed sends no text either, so an empty message alone does not prove success.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The fuzzer's way in: a store file's bytes read in memory load and save exactly as the file does.
TEST(SqliteStore, AStoreFileReadInMemoryLoadsAndSavesAsTheFile) {
    TempDir dir;
    {
        auto s = openOrFail(dir.str());
        s->setInt("Cash", 250);
        s->setString("name", "\xE2\x9C\xBF");
        ASSERT_TRUE(s->save());
    }
    std::ifstream in(dir.path / SqliteStore::kFileName, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto image = SqliteStore::openImage(bytes, "copy.db", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->values(), openOrFail(dir.str())->values());
    image->setFloat("f", 0.5f);
    ASSERT_TRUE(image->save());
    // Takes the bytes after the save, so the new float has to be in them for the values to match.
    auto again = SqliteStore::openImage(image->image(), "copy.db", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->values(), image->values());

    EXPECT_TRUE(SqliteStore::openImage("", "empty.db", error)) << "no bytes: a new store";
    error.clear();
    // There is no path to report for bytes in memory, so the error has to carry the name passed
    // in.
    EXPECT_FALSE(SqliteStore::openImage(std::string(4096, 'g'), "garbage.db", error));
    EXPECT_NE(error.find("garbage.db"), std::string::npos) << error;
}

} // namespace
} // namespace bramble
