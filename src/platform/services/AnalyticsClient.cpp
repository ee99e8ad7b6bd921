#include "platform/services/AnalyticsClient.h"

#include "platform/core/Log.h"
#include "platform/services/JsonLinesAnalytics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bramble {

#ifdef __EMSCRIPTEN__
namespace {
// The page's queue (app/web/analytics.js); false when the page has none.
EM_JS(int, web_analytics_start, (const char* url), {
    if (!Module.brambleAnalytics) return 0;
    Module.brambleAnalytics.start(UTF8ToString(url));
    return 1;
});
EM_JS(void, web_analytics_queue, (const char* json), { Module.brambleAnalytics.queue(UTF8ToString(json)); });
} // namespace
#endif

AnalyticsClient::AnalyticsClient(const Options& options) {
    std::string error;
    lines_ = JsonLinesAnalytics::open(options.profileDir, error);
    if (!lines_) Log::warning("analytics: " + error);
    origin_.session = AnalyticsEnvelope::randomId();
    origin_.build = options.build;
#ifdef __EMSCRIPTEN__
    // The page fills in the device id it keeps with its queue.
    origin_.platform = "web";
    std::string url = options.collector ? options.collector->text() : std::string();
    pageQueue_ = web_analytics_start(url.c_str());
    if (!pageQueue_) Log::warning("analytics: the page has no event queue");
#else
    origin_.platform = "desktop";
    queue_ = AnalyticsQueue::open(options.profileDir, error);
    if (!queue_) {
        Log::warning("analytics: no event queue, so nothing is delivered: " + error);
        return;
    }
    origin_.device = queue_->device();
    // The ids the events go out under, so that a run's log can be matched with a collector's rows.
    Log::info("analytics: device " + origin_.device + ", session " + origin_.session);
    if (options.collector) {
        sender_ = std::make_unique<AnalyticsSender>(queue_, *options.collector, options.delivery);
        Log::info("analytics: delivering events to " + options.collector->shown());
    }
#endif
}

AnalyticsClient::~AnalyticsClient() {
    quit(AnalyticsSender::Ms(0));
}

#ifdef __EMSCRIPTEN__
bool AnalyticsClient::open() const {
    return lines_ || pageQueue_;
}

void AnalyticsClient::reportEvent(std::string_view name, const AnalyticsParams& params) {
    if (lines_) lines_->reportEvent(name, params);
    if (!pageQueue_) return;
    std::string event = AnalyticsEnvelope::eventJson(AnalyticsEnvelope::randomId(), name, params,
                                                     AnalyticsEnvelope::nowMs(), origin_);
    web_analytics_queue(event.c_str());
}

// The page sends on its own when it is hidden (sendBeacon), and a page is never quit.
void AnalyticsClient::paused() {}
void AnalyticsClient::quit(AnalyticsSender::Ms) {}
#else
bool AnalyticsClient::open() const {
    return lines_ || queue_;
}

void AnalyticsClient::reportEvent(std::string_view name, const AnalyticsParams& params) {
    if (lines_) lines_->reportEvent(name, params);
    if (!queue_) return;
    queue_->append(AnalyticsEnvelope::eventJson(AnalyticsEnvelope::randomId(), name, params,
                                                AnalyticsEnvelope::nowMs(), origin_));
    if (sender_) sender_->eventQueued();
}

void AnalyticsClient::paused() {
    if (sender_) sender_->flush();
}

void AnalyticsClient::quit(AnalyticsSender::Ms most) {
    if (sender_) sender_->finish(most);
    sender_.reset();
}
#endif

} // namespace bramble
