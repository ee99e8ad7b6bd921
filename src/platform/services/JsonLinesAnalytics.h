#pragma once
#include "platform/services/Analytics.h"

#include <cstdio>
#include <memory>
#include <string>

namespace bramble {

// Writes each event as one JSON line to analytics.jsonl in the profile folder:
//   {"event": "level_start", "params": {"level": 2}}
// Parameters keep their order; each line is flushed at once so that a crash loses nothing written.
class JsonLinesAnalytics final : public AnalyticsService {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Appends to dir/analytics.jsonl (creating dir); null with the reason when it can't be opened.
    static std::unique_ptr<JsonLinesAnalytics> open(const std::string& dir, std::string& error);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void reportEvent(std::string_view name, const AnalyticsParams& params) override;
    const std::string& path() const { return path_; }

    // The line written for an event, without the newline.
    static std::string formatLine(std::string_view name, const AnalyticsParams& params);

  private:
    JsonLinesAnalytics(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {}
    std::FILE* file_;
    std::string path_;
};

} // namespace bramble
