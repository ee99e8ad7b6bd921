#include "platform/services/AnalyticsQueue.h"

#include "platform/services/AnalyticsEnvelope.h"
#include "platform/services/SqliteStatement.h"
#include "platform/services/SqliteStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

namespace bramble {

namespace {

constexpr int kSchemaVersion = 1;
// The game's thread never waits long for the sender's brief write lock; an append that can't get it
// is held and written with the next.
constexpr int kAppendBusyMs = 20;
constexpr int kReaderBusyMs = 2000;

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// A file that can't be opened because another connection holds it is not a bad file.
bool isBusy(sqlite3* db) {
    int rc = db ? sqlite3_errcode(db) : SQLITE_OK;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

bool isDeviceId(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Opens one connection to the queue's file with the settings both threads use.
sqlite3* connect(const std::string& path, int busyMs, std::string& error) {
    sqlite3* db = nullptr;
    if (int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyMs);
    // The file is outside input: its schema may not run functions of ours or write around SQLite.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return db;
}

// A commit in the log survives the game being killed; only a power cut may lose the last few.
bool useLog(sqlite3* db, std::string& error) {
    return exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", error);
}

// Whether the file has the table, and if so that the columns the queue reads are there.
bool tableFits(sqlite3* db, const char* table, const char* select, std::string& error) {
    SqliteStatement st;
    if (!st.prepare(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1", error))
        return false;
    sqlite3_bind_text(st.s, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(st.s) != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return false;
    }
    if (sqlite3_column_int(st.s, 0) == 0) return true;
    SqliteStatement probe;
    if (!probe.prepare(db, select, error)) return false;
    if (int rc = sqlite3_step(probe.s); rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Checks the file is whole and the game's, before anything is written to it (a bad file is set aside
// as it was); then makes the tables and reads (or makes) the device id.
bool prepareSchema(sqlite3* db, std::string& device, std::string& error) {
    {
        SqliteStatement st;
        if (!st.prepare(db, "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view') LIMIT 1",
                        error))
            return false;
        if (sqlite3_step(st.s) == SQLITE_ROW) {
            error = "it holds a " + st.text(0) + ", which the game never makes";
            return false;
        }
    }
    {
        SqliteStatement st;
        if (!st.prepare(db, "PRAGMA quick_check", error)) return false;
        if (sqlite3_step(st.s) != SQLITE_ROW || st.text(0) != "ok") {
            error = sqlite3_errcode(db) == SQLITE_ROW || sqlite3_errcode(db) == SQLITE_OK
                        ? st.text(0)
                        : sqlite3_errmsg(db);
            return false;
        }
    }
    int version = 0;
    {
        SqliteStatement st;
        if (!st.prepare(db, "PRAGMA user_version", error)) return false;
        if (sqlite3_step(st.s) == SQLITE_ROW) version = sqlite3_column_int(st.s, 0);
    }
    if (version > kSchemaVersion) {
        error = "written by a newer version of the game (schema " + std::to_string(version) + ")";
        return false;
    }
    if (!tableFits(db, "events", "SELECT seq, body FROM events ORDER BY seq LIMIT 1", error) ||
        !tableFits(db, "meta", "SELECT key, value FROM meta LIMIT 1", error) || !useLog(db, error))
        return false;
    if (!exec(db,
              "BEGIN IMMEDIATE;"
              "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL);"
              "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value);"
              "INSERT OR IGNORE INTO meta (key, value) VALUES ('dropped', 0);"
              "PRAGMA user_version = 1;"
              "COMMIT",
              error)) {
        exec(db, "ROLLBACK", error);
        return false;
    }
    SqliteStatement st;
    if (!st.prepare(db, "SELECT value FROM meta WHERE key = 'device'", error)) return false;
    if (sqlite3_step(st.s) == SQLITE_ROW) device = st.text(0);
    if (isDeviceId(device)) return true;
    device = AnalyticsEnvelope::randomId();
    SqliteStatement put;
    if (!put.prepare(db, "INSERT OR REPLACE INTO meta (key, value) VALUES ('device', ?1)", error))
        return false;
    sqlite3_bind_text(put.s, 1, device.c_str(), int(device.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(put.s) != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Renames the file (and its log) out of the way; returns the new name, or empty.
std::string setAside(const std::string& path) {
    namespace fs = std::filesystem;
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string aside = path + ".bad-" + std::to_string(seconds);
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = path + ".bad-" + std::to_string(seconds) + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return {};
    fs::rename(path + "-wal", aside + "-wal", ec);
    fs::remove(path + "-shm", ec);
    return aside;
}

} // namespace

std::unique_ptr<AnalyticsQueue> AnalyticsQueue::tryOpen(const std::string& path, int64_t capacity, bool& busy,
                                                        std::string& error) {
    std::unique_ptr<AnalyticsQueue> q(new AnalyticsQueue(path, capacity));
    q->db_ = connect(path, kAppendBusyMs, error);
    if (q->db_) {
        // The first look waits as long as the sender would, for a file another run still holds.
        sqlite3_busy_timeout(q->db_, kReaderBusyMs);
        bool ok = prepareSchema(q->db_, q->device_, error);
        busy = !ok && isBusy(q->db_);
        sqlite3_busy_timeout(q->db_, kAppendBusyMs);
        if (!ok) return nullptr;
        q->reader_ = connect(path, kReaderBusyMs, error);
        if (q->reader_ && !useLog(q->reader_, error)) return nullptr;
    }
    return q->reader_ ? std::move(q) : nullptr;
}

std::unique_ptr<AnalyticsQueue> AnalyticsQueue::open(const std::string& dir, std::string& error,
                                                     int64_t capacity) {
    if (!prepareProfileDir(dir, "keep the analytics queue in", error)) return nullptr;
    std::string path = (std::filesystem::path(dir) / kFileName).string();
    bool busy = false;
    std::string why;
    if (auto q = tryOpen(path, capacity, busy, why)) return q;
    if (busy) {
        error = path + " is in use: " + why;
        return nullptr;
    }
    std::string aside = setAside(path);
    if (aside.empty()) {
        error = path + " can't be read (" + why + ") nor moved aside";
        return nullptr;
    }
    Log::warning("analytics: the event queue " + path + " can't be read (" + why + "); moved to " + aside +
                 " and a new one started");
    if (auto q = tryOpen(path, capacity, busy, why)) return q;
    error = path + ": " + why;
    return nullptr;
}

AnalyticsQueue::~AnalyticsQueue() {
    sqlite3_close(reader_);
    sqlite3_close(db_);
}

void AnalyticsQueue::leaveCheckpointsToReader() {
    // A checkpoint syncs the file to disk, which is milliseconds the game's frame should not wait.
    sqlite3_wal_autocheckpoint(db_, 0);
}

void AnalyticsQueue::checkpoint() {
    std::lock_guard lock(readerMutex_);
    sqlite3_wal_checkpoint_v2(reader_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool AnalyticsQueue::append(const std::string& eventJson) {
    held_.push_back(eventJson);
    if (writeHeld()) {
        if (failing_) Log::info("analytics: the event queue takes events again");
        failing_ = false;
        return true;
    }
    // Memory holds no more than the file would.
    if (int64_t(held_.size()) > capacity_) held_.erase(held_.begin(), held_.end() - capacity_);
    return false;
}

bool AnalyticsQueue::writeHeld() {
    std::string error;
    if (!exec(db_, "BEGIN IMMEDIATE", error)) {
        if (!failing_) Log::warning("analytics: the event queue " + path_ + " can't be written: " + error);
        failing_ = true;
        return false;
    }
    bool ok = true;
    {
        SqliteStatement ins, trim, count;
        ok = ins.prepare(db_, "INSERT INTO events (body) VALUES (?1)", error) &&
             trim.prepare(db_, "DELETE FROM events WHERE seq <= (SELECT max(seq) FROM events) - ?1", error) &&
             count.prepare(db_, "UPDATE meta SET value = value + ?1 WHERE key = 'dropped'", error);
        for (size_t i = 0; ok && i < held_.size(); ++i) {
            sqlite3_reset(ins.s);
            sqlite3_bind_text(ins.s, 1, held_[i].data(), int(held_[i].size()), SQLITE_STATIC);
            ok = sqlite3_step(ins.s) == SQLITE_DONE;
        }
        // Seqs only grow and removals take the oldest, so the rows are one run of seqs: the bound is a
        // single range delete on the key.
        if (ok) {
            sqlite3_bind_int64(trim.s, 1, capacity_);
            ok = sqlite3_step(trim.s) == SQLITE_DONE;
        }
        if (int dropped = sqlite3_changes(db_); ok && dropped > 0) {
            sqlite3_bind_int64(count.s, 1, dropped);
            ok = sqlite3_step(count.s) == SQLITE_DONE;
        }
        if (!ok && error.empty()) error = sqlite3_errmsg(db_);
    }
    if (ok && exec(db_, "COMMIT", error)) {
        held_.clear();
        return true;
    }
    std::string ignored;
    exec(db_, "ROLLBACK", ignored);
    if (!failing_) Log::warning("analytics: the event queue " + path_ + " can't be written: " + error);
    failing_ = true;
    return false;
}

AnalyticsQueue::Batch AnalyticsQueue::oldest(size_t most) {
    std::lock_guard lock(readerMutex_);
    Batch b;
    std::string error;
    if (!exec(reader_, "BEGIN", error)) return b;
    {
        SqliteStatement st;
        if (st.prepare(reader_, "SELECT seq, body FROM events ORDER BY seq LIMIT ?1", error)) {
            sqlite3_bind_int64(st.s, 1, int64_t(most));
            while (sqlite3_step(st.s) == SQLITE_ROW) {
                int64_t seq = sqlite3_column_int64(st.s, 0);
                if (b.events.empty()) b.firstSeq = seq;
                b.lastSeq = seq;
                b.events.push_back(st.text(1));
            }
        }
        SqliteStatement d;
        if (d.prepare(reader_, "SELECT value FROM meta WHERE key = 'dropped'", error) &&
            sqlite3_step(d.s) == SQLITE_ROW)
            b.dropped = sqlite3_column_int64(d.s, 0);
    }
    exec(reader_, "COMMIT", error);
    return b;
}

bool AnalyticsQueue::remove(const Batch& batch, bool delivered) {
    std::lock_guard lock(readerMutex_);
    std::string error;
    if (!exec(reader_, "BEGIN IMMEDIATE", error)) return false;
    bool ok;
    {
        SqliteStatement del, count;
        ok =
            del.prepare(reader_, "DELETE FROM events WHERE seq BETWEEN ?1 AND ?2", error) &&
            count.prepare(reader_, "UPDATE meta SET value = max(0, value - ?1) WHERE key = 'dropped'", error);
        if (ok && !batch.events.empty()) {
            sqlite3_bind_int64(del.s, 1, batch.firstSeq);
            sqlite3_bind_int64(del.s, 2, batch.lastSeq);
            ok = sqlite3_step(del.s) == SQLITE_DONE;
        }
        if (ok && delivered && batch.dropped > 0) {
            sqlite3_bind_int64(count.s, 1, batch.dropped);
            ok = sqlite3_step(count.s) == SQLITE_DONE;
        }
    }
    if (ok && exec(reader_, "COMMIT", error)) return true;
    exec(reader_, "ROLLBACK", error);
    return false;
}

int64_t AnalyticsQueue::size() {
    std::lock_guard lock(readerMutex_);
    std::string error;
    SqliteStatement st;
    if (!st.prepare(reader_, "SELECT count(*) FROM events", error) || sqlite3_step(st.s) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(st.s, 0);
}

int64_t AnalyticsQueue::dropped() {
    return oldest(0).dropped;
}

} // namespace bramble
