#pragma once
#include "platform/services/StoreWriter.h"
#include "platform/services/ValueMapStore.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace bramble {

// The player's profile folder: $XDG_DATA_HOME/bramble, else ~/.local/share/bramble (created if missing
// and `create` is set). Empty when neither variable gives a usable place.
std::string defaultProfileDir(bool create = true);
// Makes sure `dir` exists for the file a service keeps there (`what` names it in the message).
bool prepareProfileDir(const std::string& dir, const char* what, std::string& error);

// The device store: a SQLite file in the profile folder (schema in docs/store.md). Opening reads every
// value into memory; setters change memory only; save() replaces the file's contents in one
// transaction, so a crash at any moment leaves either the previous or the new state whole.
// saveInBackground() hands a copy of the values to the store's writer thread, which writes it the same
// way; the connection is only ever used by one thread at a time.
// A stored value the game could not have written (an int outside 32 bits, a float that is not finite,
// text that isn't UTF-8) is logged once and read as missing; the next save drops it. A failed save
// is logged once until a save succeeds again, and counted.
class SqliteStore final : public ValueMapStore {
  public:
    static constexpr const char* kFileName = "store.db";
    // How long a save waits for a store locked by another process before it fails (and is retried by
    // the next save): short enough never to stall a frame.
    static constexpr int kBusyTimeoutMs = 20;
    // A stored row read as missing, as it is in the file (for --dump-progress).
    struct CorruptEntry {
        std::string key, kind, value, reason;
    };

    // Opens (or creates) dir/store.db, creating dir if needed. On failure returns null and says why.
    static std::unique_ptr<SqliteStore> open(const std::string& dir, std::string& error);
    // A store held in memory, read from a store file's bytes: the same reading and saving as open(), with
    // no file (for the fuzzer, which feeds millions of files). `name` stands for the path in messages.
    static std::unique_ptr<SqliteStore> openImage(std::string_view bytes, const std::string& name,
                                                  std::string& error);
    // The store file's bytes as the last save left them (after any background save).
    std::string image() const;
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool save() override;
    void saveInBackground(SaveDone done = {}) override;
    void deliverSaveResults() override;
    // Waits for the background saves and reports them (quitting).
    void finishSaves();

    const std::string& path() const { return path_; }
    size_t size() const { return values_.size(); }
    const std::vector<CorruptEntry>& corrupt() const { return corrupt_; }
    // The kinds the caller's own keys are written as. A value held under one of them as another
    // kind ("Cash" as text, say) could not have been written by the caller: like any such row it is
    // logged once, read as missing and dropped by the next save, instead of reading as 0.
    void expectKinds(std::span<const KeyKind> kinds);
    // Saves that failed during this run, and whether the last one did.
    int failedSaves() const { return failedSaves_; }
    bool lastSaveFailed() const { return lastSaveFailed_; }

  private:
    SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    // Takes an open handle (closed however this ends) and reads the store from it.
    static std::unique_ptr<SqliteStore> adopt(sqlite3* db, const std::string& path, std::string& error);
    bool load(std::string& error);
    bool exec(const char* sql, std::string& error);
    bool write(const Values& values, std::string& error);
    // Logs and counts a finished save, on the thread that owns the store.
    void report(bool saved, const std::string& error);
    void markCorrupt(CorruptEntry entry);

    sqlite3* db_;
    std::string path_;
    std::vector<CorruptEntry> corrupt_;
    int failedSaves_ = 0;
    bool lastSaveFailed_ = false;
    std::unique_ptr<StoreWriter> writer_; // started by the first background save
};

} // namespace bramble
