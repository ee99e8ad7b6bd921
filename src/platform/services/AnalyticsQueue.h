#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace bramble {

// The device's queue of analytics events waiting for the collector: a SQLite file of its own in the
// profile folder (never the progress store, so that a fault in one leaves the other alone). Each append
// is its own transaction in a write-ahead log, so an event appended survives the game being killed.
// Bounded: past `capacity` events the oldest go, and a count of them is kept until a batch carrying it
// is delivered. The game's thread appends; one other thread (the sender) reads and removes batches, on
// a connection of its own.
class AnalyticsQueue {
  public:
    static constexpr const char* kFileName = "analytics-queue.db";
    static constexpr int64_t kCapacity = 100000;

    // The oldest events, as their JSON texts, with the dropped count to send alongside them.
    struct Batch {
        std::vector<std::string> events;
        int64_t firstSeq = 0, lastSeq = 0;
        int64_t dropped = 0;
    };

    // Opens (or creates) dir/analytics-queue.db. A file that can't be read as a queue is renamed aside
    // (analytics-queue.db.bad-<seconds since the epoch>) with one log line and a new queue started.
    // Null with the reason only when no queue can be made at all.
    static std::unique_ptr<AnalyticsQueue> open(const std::string& dir, std::string& error,
                                                int64_t capacity = kCapacity);
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    const std::string& path() const { return path_; }
    // This device's id, made once and kept in the queue's file.
    const std::string& device() const { return device_; }

    // The game's thread. An event that can't be written at once (the file busy) is held in memory and
    // written with the next; false when it is still held.
    bool append(const std::string& eventJson);

    // The sender's thread.
    Batch oldest(size_t most);
    // Takes a batch's events out (delivered, or refused by the collector). When delivered, the dropped
    // count it carried has been reported, so it is taken off the counter too.
    bool remove(const Batch& batch, bool delivered);
    int64_t size();
    int64_t dropped();
    // Copies the write-ahead log into the file. Without a reader that calls it, the game's appends
    // do it themselves every thousand pages or so; a reader that does takes it off them.
    void leaveCheckpointsToReader();
    void checkpoint();

  private:
    AnalyticsQueue(std::string path, int64_t capacity) : path_(std::move(path)), capacity_(capacity) {}
    static std::unique_ptr<AnalyticsQueue> tryOpen(const std::string& path, int64_t capacity, bool& busy,
                                                   std::string& error);
    bool writeHeld();

    std::string path_, device_;
    int64_t capacity_;
    sqlite3* db_ = nullptr;     // the game's thread
    sqlite3* reader_ = nullptr; // the sender's thread
    std::mutex readerMutex_;
    std::vector<std::string> held_; // appends not yet written
    bool failing_ = false;          // logged once until a write goes through
};

} // namespace bramble
