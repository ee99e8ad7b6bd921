#include "platform/services/SqliteStore.h"

#include "platform/services/DeviceFiles.h"
#include "platform/services/SqliteStatement.h"

#include "platform/core/Log.h"
#include "platform/services/Utf8.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

namespace bramble {

namespace {

constexpr int kSchemaVersion = 1;

} // namespace

std::string defaultProfileDir(bool create) {
    namespace fs = std::filesystem;
    fs::path dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        dir = fs::path(xdg) / "bramble";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = fs::path(home) / ".local" / "share" / "bramble";
    else
        return {};
    std::error_code ec;
    if (create) fs::create_directories(dir, ec); // a failure shows up, with its reason, when the store opens
    return dir.string();
}

bool prepareProfileDir(const std::string& dir, const char* what, std::string& error) {
    if (dir.empty()) {
        error = std::string("no profile folder to ") + what;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories also returns false when the folder already exists, so the error code
    // decides, not the return value.
    if (ec) {
        error = "cannot create the profile folder " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    if (!prepareProfileDir(dir, "keep the store in", error)) return nullptr;
    std::string path = (fs::path(dir) / kFileName).string();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails: it holds the message and still
        // has to be closed, in that order.
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    return adopt(db, path, error);
}

std::unique_ptr<SqliteStore> SqliteStore::openImage(std::string_view bytes, const std::string& name,
                                                    std::string& error) {
    sqlite3* db = nullptr;
    if (int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        rc != SQLITE_OK) {
        error = "cannot open a store in memory: " + std::string(sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    if (!bytes.empty()) { // no bytes is an empty file: a new store
        auto size = sqlite3_int64(bytes.size());
        // The buffer has to come from SQLite's allocator, because FREEONCLOSE makes SQLite free
        // it; RESIZEABLE lets later saves grow the database past the size of the input.
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(size)));
        if (copy) std::memcpy(copy, bytes.data(), bytes.size());
        // SQLite owns the copy from here, also when this fails.
        if (!copy || sqlite3_deserialize(db, "main", copy, size, size,
                                         SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
                         SQLITE_OK) {
            error = name + ": " + sqlite3_errmsg(db);
            sqlite3_close(db);
            return nullptr;
        }
    }
    return adopt(db, name, error);
}

std::string SqliteStore::image() const {
    if (writer_) writer_->waitIdle(); // the connection is the writer's while it writes
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
    std::string out(reinterpret_cast<const char*>(bytes), bytes ? size_t(size) : 0);
    sqlite3_free(bytes);
    return out;
}

std::unique_ptr<SqliteStore> SqliteStore::adopt(sqlite3* db, const std::string& path, std::string& error) {
    // The store owns the handle from here, so the early return below closes it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    // Set before load(), which may itself write to a locked file when it creates the table and
    // sets the version.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file is outside input: its schema may not run functions of ours or write around SQLite.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (!store->load(error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return store;
}

SqliteStore::~SqliteStore() {
    finishSaves();
    writer_.reset();
    sqlite3_close(db_);
}

bool SqliteStore::exec(const char* sql, std::string& error) {
    SqliteStatement st;
    if (!st.prepare(db_, sql, error)) return false;
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    error = sqlite3_errmsg(db_);
    return false;
}

bool SqliteStore::load(std::string& error) {
    // Triggers and views run SQL of the file's own on our writes and reads: the game makes none, so a
    // store with one was made by something else. Refused before anything is written to it.
    {
        SqliteStatement st;
        if (!st.prepare(db_, "SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view') LIMIT 1",
                        error))
            return false;
        if (sqlite3_step(st.s) == SQLITE_ROW) {
            error = "holds a " + st.text(0) + " (\"" + escapeInvalidUtf8(st.text(1)) +
                    "\"), which the game never makes: refused, the file is left as it is";
            return false;
        }
    }
    // A rollback journal with full syncs: a commit is whole or absent, even after a power cut.
    if (!exec("PRAGMA synchronous = FULL", error)) return false;
    int version = 0;
    {
        SqliteStatement st;
        if (!st.prepare(db_, "PRAGMA user_version", error)) return false;
        if (sqlite3_step(st.s) != SQLITE_ROW) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        version = sqlite3_column_int(st.s, 0);
    }
    if (version > kSchemaVersion) {
        error = "written by a newer version of the game (schema " + std::to_string(version) + ")";
        return false;
    }
    if (!exec("CREATE TABLE IF NOT EXISTS entries ("
              "key TEXT PRIMARY KEY NOT NULL, "
              "kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'text')), "
              "value)",
              error))
        return false;
    if (version == 0 && !exec("PRAGMA user_version = 1", error)) return false;

    SqliteStatement st;
    if (!st.prepare(db_, "SELECT key, kind, value FROM entries", error)) return false;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        std::string key = st.text(0), kind = st.text(1);
        int type = sqlite3_column_type(st.s, 2);
        std::optional<Value> value;
        std::string reason;
        if (!isValidUtf8(key))
            reason = "a key that is not UTF-8 text";
        else if (kind == "int") {
            sqlite3_int64 i = sqlite3_column_int64(st.s, 2);
            if (type != SQLITE_INTEGER)
                reason = "an int that is not a whole number";
            else if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                reason = "an int outside the 32-bit range";
            else
                value = int(i);
        } else if (kind == "float") {
            double d = sqlite3_column_double(st.s, 2);
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
                reason = "a float that is not a number";
            else if (!std::isfinite(float(d)))
                reason = "a float that is not finite";
            else
                value = float(d);
        } else if (kind == "text") {
            std::string t = st.text(2);
            if (type != SQLITE_TEXT)
                reason = "a text that is not text";
            else if (!isValidUtf8(t))
                reason = "a text that is not UTF-8";
            else
                value = std::move(t);
        } else
            reason = "a value of an unknown kind";
        if (value) {
            values_[key] = std::move(*value);
            continue;
        }
        markCorrupt({key, kind, type == SQLITE_NULL ? "null" : st.text(2), reason});
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        values_.clear();
        return false;
    }
    return true;
}

bool SqliteStore::save() {
    // A snapshot still waiting is older than the values: this write covers its callers too.
    std::vector<SaveDone> covered;
    if (writer_) covered = writer_->takeWaiting();
    deliverSaveResults(); // the earlier writes' verdicts come first
    std::string error;
    bool saved = write(values_, error);
    report(saved, error);
    for (auto& done : covered)
        done(saved);
    return saved;
}

void SqliteStore::markCorrupt(CorruptEntry entry) {
    Log::error("the store " + path_ + " is corrupt at \"" + escapeInvalidUtf8(entry.key) +
               "\": " + entry.reason + "; it reads as missing");
    corrupt_.push_back(std::move(entry));
}

void SqliteStore::expectKinds(std::span<const KeyKind> kinds) {
    static constexpr std::string_view names[] = {"int", "float", "text"}; // the order of Value's kinds
    auto withArticle = [](std::string_view kind) {
        return (kind == "int" ? "an " : "a ") + std::string(kind);
    };
    for (const KeyKind& k : kinds) {
        auto it = values_.find(k.key);
        if (it == values_.end() || names[it->second.index()] == k.kind) continue;
        std::string shown = std::visit(
            [](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                    return v;
                else
                    return std::to_string(v);
            },
            it->second);
        markCorrupt(
            {it->first, std::string(names[it->second.index()]), std::move(shown),
             withArticle(names[it->second.index()]) + " where the game keeps " + withArticle(k.kind)});
        values_.erase(it);
    }
}

namespace {

// The browser build has no threads; nor does a SQLite built without them.
bool canWriteInBackground() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return sqlite3_threadsafe() != 0;
#endif
}

} // namespace

void SqliteStore::saveInBackground(SaveDone done) {
    if (!canWriteInBackground()) {
        bool saved = save();
        if (done) done(saved);
        return;
    }
    if (!writer_)
        writer_ = std::make_unique<StoreWriter>(
            [this](const Values& values, std::string& error) { return write(values, error); });
    writer_->hand(values_, std::move(done));
}

void SqliteStore::deliverSaveResults() {
    if (!writer_ || !writer_->hasResults()) return;
    for (auto& r : writer_->takeResults()) {
        report(r.saved, r.error);
        for (auto& done : r.done)
            done(r.saved);
    }
}

void SqliteStore::finishSaves() {
    if (!writer_) return;
    writer_->waitIdle();
    deliverSaveResults();
}

void SqliteStore::report(bool saved, const std::string& error) {
    if (saved) {
        flushFilesToDevice();
        if (lastSaveFailed_) Log::info("the store " + path_ + " saved again");
        lastSaveFailed_ = false;
        return;
    }
    ++failedSaves_;
    // One line per run of failures: a store that stays locked or full doesn't flood the log.
    if (!lastSaveFailed_)
        Log::error("the store " + path_ + " could not be saved (the earlier progress is kept): " + error);
    lastSaveFailed_ = true;
}

// Runs on the writer thread for background saves: it touches the connection and `values` only.
bool SqliteStore::write(const Values& values, std::string& error) {
    auto fail = [&] {
        std::string ignored;
        exec("ROLLBACK", ignored);
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a second writer waits (briefly) instead of failing midway.
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    if (!exec("DELETE FROM entries", error)) return fail();
    SqliteStatement ins;
    if (!ins.prepare(db_, "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3)", error)) return fail();
    for (auto& [key, value] : values) {
        auto* f = std::get_if<float>(&value);
        if (f && !std::isfinite(*f)) continue; // it would read back as corrupt: stored as missing
        sqlite3_bind_text(ins.s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (auto* i = std::get_if<int>(&value)) {
            sqlite3_bind_text(ins.s, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(ins.s, 3, *i);
        } else if (f) {
            sqlite3_bind_text(ins.s, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(ins.s, 3, double(*f));
        } else {
            auto& s = std::get<std::string>(value);
            sqlite3_bind_text(ins.s, 2, "text", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins.s, 3, s.data(), int(s.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(ins.s) != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
            return fail();
        }
        sqlite3_reset(ins.s);
        sqlite3_clear_bindings(ins.s);
    }
    if (!exec("COMMIT", error)) return fail();
    return true;
}

} // namespace bramble
