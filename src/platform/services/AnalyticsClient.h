#pragma once
#include "platform/services/Analytics.h"
#include "platform/services/AnalyticsEnvelope.h"
#include "platform/services/AnalyticsSender.h"
#include "platform/services/CollectorUrl.h"

#include <memory>
#include <optional>
#include <string>

namespace bramble {

class JsonLinesAnalytics;

// The game's analytics: each event is written to analytics.jsonl as before, and appended to the
// device's queue, from which it is delivered to a collector when one is set. On the desktop the queue
// is a SQLite file beside the progress and a sender thread posts it; in a browser the page keeps the
// queue in IndexedDB and posts with fetch (app/web/analytics.js). Each part that can't be opened is
// logged and left out; the others go on.
class AnalyticsClient final : public AnalyticsService {
  public:
    struct Options {
        std::string profileDir;
        std::optional<CollectorUrl> collector; // none: nothing leaves the device
        std::string build;
        AnalyticsSender::Settings delivery;
    };

    explicit AnalyticsClient(const Options& options);
    ~AnalyticsClient() override;
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    void reportEvent(std::string_view name, const AnalyticsParams& params) override;
    // Whether any part took events.
    bool open() const;
    // The app went to the background: what is queued leaves now.
    void paused();
    // Quitting: delivers what it can within `most`; the rest waits in the queue for the next start.
    void quit(AnalyticsSender::Ms most);

    const AnalyticsEnvelope::Origin& origin() const { return origin_; }

  private:
    std::unique_ptr<JsonLinesAnalytics> lines_;
    AnalyticsEnvelope::Origin origin_;
#ifdef __EMSCRIPTEN__
    bool pageQueue_ = false; // the page took the queue
#else
    std::shared_ptr<AnalyticsQueue> queue_;
    std::unique_ptr<AnalyticsSender> sender_;
#endif
};

} // namespace bramble
