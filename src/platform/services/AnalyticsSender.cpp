#include "platform/services/AnalyticsSender.h"

#ifndef __EMSCRIPTEN__ // the browser build posts from the page (app/web), with fetch
#include "platform/services/AnalyticsEnvelope.h"

#include "platform/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace bramble {

namespace {
using Clock = std::chrono::steady_clock;

size_t discardReply(char*, size_t size, size_t count, void*) {
    return size * count;
}

std::string seconds(AnalyticsSender::Ms ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", double(ms.count()) / 1000.0);
    return text;
}
} // namespace

struct AnalyticsSender::Reply {
    long status = 0; // 0: no reply came
    std::string error;
};

AnalyticsSender::Verdict AnalyticsSender::verdict(long status) {
    if (status >= 200 && status < 300) return Verdict::Delivered;
    // A collector that is busy (429) or broken (5xx) may take the batch later; a 4xx says it never will.
    if (status >= 400 && status < 500 && status != 429) return Verdict::Refused;
    return Verdict::Retry;
}

AnalyticsSender::Ms AnalyticsSender::retryDelay(int attempt, double u, const Settings& s) {
    double full = double(s.firstRetry.count()) * std::pow(2.0, std::clamp(attempt - 1, 0, 40));
    full = std::min(full, double(s.lastRetry.count()));
    return Ms(int64_t(full / 2 + full / 2 * std::clamp(u, 0.0, 1.0)));
}

AnalyticsSender::AnalyticsSender(std::shared_ptr<AnalyticsQueue> queue, CollectorUrl url, Settings settings)
    : queue_(std::move(queue)), url_(std::move(url)), settings_(settings) {
    static std::once_flag curlStarted;
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Events left from an earlier run waited long enough: they go at once.
    pending_ = queue_->size();
    firstPending_ = Clock::now() - settings_.batchAge;
    queue_->leaveCheckpointsToReader();
    thread_ = std::thread([this] { run(); });
}

AnalyticsSender::~AnalyticsSender() {
    finish(Ms(0));
}

void AnalyticsSender::eventQueued() {
    std::lock_guard lock(mutex_);
    // The first sets the batch's clock going; a full batch goes at once.
    if (pending_++ == 0) {
        firstPending_ = Clock::now();
        wake_.notify_one();
    }
    if (pending_ == int64_t(settings_.batchSize)) wake_.notify_one();
}

void AnalyticsSender::flush() {
    std::lock_guard lock(mutex_);
    flushing_ = true;
    wake_.notify_one();
}

void AnalyticsSender::finish(Ms most) {
    if (!thread_.joinable()) return;
    std::unique_lock lock(mutex_);
    stopping_ = true;
    stopBy_ = Clock::now() + most;
    wake_.notify_one();
    if (!finished_.wait_until(lock, stopBy_, [this] { return done_; })) {
        abort_ = true;
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    lock.unlock();
    thread_.join();
}

AnalyticsSender::Counts AnalyticsSender::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

bool AnalyticsSender::due(Clock::time_point now) const {
    if (pending_ <= 0) return false;
    if (flushing_ || stopping_) return true;
    return now >= retryAt_ &&
           (pending_ >= int64_t(settings_.batchSize) || now >= firstPending_ + settings_.batchAge);
}

Clock::time_point AnalyticsSender::nextWake() const {
    if (stopping_) return stopBy_;
    if (pending_ <= 0) return Clock::now() + std::chrono::hours(1);
    return std::max(retryAt_, firstPending_ + settings_.batchAge);
}

void AnalyticsSender::run() {
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init(); // one handle, so that its connection is kept between batches
    {
        std::lock_guard lock(mutex_);
        multi_ = multi;
    }
    std::mt19937_64 jitter(std::random_device{}());
    int attempt = 0;
    for (;;) {
        std::unique_lock lock(mutex_);
        while (!(stopping_ && (pending_ <= 0 || Clock::now() >= stopBy_)) && !due(Clock::now()))
            wake_.wait_until(lock, nextWake());
        if (stopping_ && (pending_ <= 0 || Clock::now() >= stopBy_)) break;
        Ms timeout = settings_.timeout;
        if (stopping_)
            timeout = std::min(timeout, std::chrono::duration_cast<Ms>(stopBy_ - Clock::now()) + Ms(1));
        lock.unlock();

        AnalyticsQueue::Batch batch = queue_->oldest(settings_.batchSize);
        auto taken = int64_t(batch.events.size());
        lock.lock();
        if (taken == 0) {
            pending_ = 0;
            flushing_ = false;
            continue;
        }
        // What is left was queued before this batch left: it has waited long enough.
        pending_ = std::max<int64_t>(0, pending_ - taken);
        if (pending_ > 0) firstPending_ = Clock::now() - settings_.batchAge;
        lock.unlock();

        std::string body = AnalyticsEnvelope::gzip(AnalyticsEnvelope::batchJson(batch.events, batch.dropped));
        Reply reply;
        {
            curl_easy_reset(easy);
            curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
            headers = curl_slist_append(headers, "Content-Encoding: gzip");
            headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip
            curl_easy_setopt(easy, CURLOPT_URL, url_.text().c_str());
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeout.count()));
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardReply);
            curl_multi_add_handle(multi, easy);
            int running = 1;
            CURLcode result = CURLE_OK;
            while (running) {
                curl_multi_perform(multi, &running);
                if (!running) break;
                if (abort_) {
                    result = CURLE_ABORTED_BY_CALLBACK;
                    break;
                }
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE) result = m->data.result;
            if (result == CURLE_OK)
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
            else
                reply.error = curl_easy_strerror(result);
            curl_multi_remove_handle(multi, easy);
            curl_slist_free_all(headers);
        }
        Verdict v = reply.status ? verdict(reply.status) : Verdict::Retry;
        if (v != Verdict::Retry) queue_->remove(batch, v == Verdict::Delivered);
        queue_->checkpoint(); // also while the collector is down, so that the log stays short

        lock.lock();
        if (v == Verdict::Retry) {
            ++counts_.retried;
            pending_ += taken;
            firstPending_ = Clock::now() - settings_.batchAge;
            flushing_ = false;
            Ms wait = retryDelay(++attempt, std::uniform_real_distribution<double>(0, 1)(jitter), settings_);
            retryAt_ = Clock::now() + wait;
            if (attempt == 1)
                Log::info("analytics: the collector at " + url_.shown() + " did not take " +
                          std::to_string(taken) + " events (" +
                          (reply.status ? "HTTP " + std::to_string(reply.status) : reply.error) +
                          "); trying again in " + seconds(wait) + ", and longer while it fails");
            // Quitting: what failed stays queued for the next start.
            if (stopping_) break;
            continue;
        }
        if (attempt > 0) Log::info("analytics: the collector takes events again");
        attempt = 0;
        retryAt_ = {};
        if (v == Verdict::Delivered) {
            ++counts_.delivered;
        } else {
            ++counts_.refused;
            Log::warning("analytics: the collector refused a batch of " + std::to_string(taken) +
                         " events (HTTP " + std::to_string(reply.status) + "); the batch is dropped");
        }
        if (pending_ <= 0) flushing_ = false;
    }
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    done_ = true;
    finished_.notify_all();
}

} // namespace bramble
#endif
