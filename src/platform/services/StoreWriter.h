#pragma once
#include "platform/services/ValueMapStore.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bramble {

// A store's writer thread: writes whole snapshots of the values, in the order they were handed over. A
// snapshot handed over while another is being written replaces any older one still waiting: each is
// the whole state of one moment, so the newest holds everything the older one had. The owner's thread
// hands snapshots over and collects the verdicts; the owner may use what `write` uses only while
// the writer is idle (after waitIdle() or takeWaiting(), until the next hand()).
class StoreWriter {
  public:
    using Values = ValueMapStore::Values;
    using Write = std::function<bool(const Values&, std::string& error)>;
    struct Result {
        bool saved = false;
        std::string error;
        std::vector<KeyValueStore::SaveDone> done; // every caller whose snapshot this write covered
    };

    explicit StoreWriter(Write write);
    // Writes the snapshot still waiting, then ends the thread. Results not taken are dropped.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void hand(Values snapshot, KeyValueStore::SaveDone done);
    // Gives up the snapshot still waiting (the owner writes newer values itself) and waits for the
    // write in flight; returns the callers of the given-up snapshot.
    std::vector<KeyValueStore::SaveDone> takeWaiting();
    // Waits until every snapshot handed over is written.
    void waitIdle();
    // The finished writes, oldest first.
    std::vector<Result> takeResults();
    bool hasResults() const { return hasResults_.load(std::memory_order_acquire); }

  private:
    void run();

    Write write_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Values> waiting_;
    std::vector<KeyValueStore::SaveDone> waitingDone_;
    bool writing_ = false, stopping_ = false;
    std::vector<Result> results_;
    std::atomic<bool> hasResults_{false};
    std::thread thread_; // last: starts once the rest is ready
};

} // namespace bramble
