#pragma once
#include "platform/services/AnalyticsQueue.h"
#include "platform/services/CollectorUrl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace bramble {

// Posts the queue's events to a collector in batches, on a thread of its own so that a slow network
// never holds up a frame. A batch leaves once it has `batchSize` events, `batchAge` after its first
// event, or at once when asked (the app paused or quitting). A 2xx reply removes it from the queue;
// a 5xx, a 429, a timeout or a failed connection keeps it and tries again after 1, 2, 4 ... s (capped,
// with jitter); any other 4xx drops it with one log line, so that one bad batch can't stop the rest.
// Delivery is at least once: a collector drops repeats by the events' ids.
class AnalyticsSender {
  public:
    using Ms = std::chrono::milliseconds;
    struct Settings {
        size_t batchSize = 200;
        Ms batchAge{10000};
        Ms timeout{10000};
        Ms firstRetry{1000};
        Ms lastRetry{300000};
    };
    // How a reply (an HTTP status, or 0 when none came) is taken.
    enum class Verdict { Delivered, Retry, Refused };
    static Verdict verdict(long status);
    // The wait before retry `attempt` (1 = the first): the doubled delay, capped, then drawn from its
    // upper half so that many devices that failed together don't come back together. `u` is in [0, 1).
    static Ms retryDelay(int attempt, double u, const Settings& s);

    AnalyticsSender(std::shared_ptr<AnalyticsQueue> queue, CollectorUrl url, Settings settings);
    AnalyticsSender(std::shared_ptr<AnalyticsQueue> queue, CollectorUrl url)
        : AnalyticsSender(std::move(queue), std::move(url), Settings{}) {}
    // finish(0) if it was not called.
    ~AnalyticsSender();
    AnalyticsSender(const AnalyticsSender&) = delete;
    AnalyticsSender& operator=(const AnalyticsSender&) = delete;

    // The game's thread: an event was appended to the queue.
    void eventQueued();
    // Sends everything queued now, without waiting for a batch to fill (the app is paused).
    void flush();
    // Quitting: sends what it can within `most`, then gives up on a request in flight (what was not
    // delivered stays queued for the next start) and ends the thread.
    void finish(Ms most);

    // Replies seen, for tests and the log.
    struct Counts {
        int delivered = 0, retried = 0, refused = 0;
    };
    Counts counts() const;

  private:
    struct Reply;
    void run();
    Reply post(const std::string& body, Ms timeout);
    bool due(std::chrono::steady_clock::time_point now) const; // under mutex_
    std::chrono::steady_clock::time_point nextWake() const;    // under mutex_

    std::shared_ptr<AnalyticsQueue> queue_;
    CollectorUrl url_;
    Settings settings_;

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    int64_t pending_ = 0; // events in the queue not yet in a batch on its way
    std::chrono::steady_clock::time_point firstPending_{}, retryAt_{};
    bool flushing_ = false, stopping_ = false, done_ = false;
    std::chrono::steady_clock::time_point stopBy_{};
    Counts counts_;
    std::atomic<bool> abort_{false};
    void* multi_ = nullptr; // the thread's curl handles, woken by finish()
    std::thread thread_;    // last: starts once the rest is ready
};

} // namespace bramble
