#pragma once
#include "platform/services/Analytics.h"

#include <optional>
#include <string>
#include <vector>

namespace bramble {

// Keeps every reported event in memory, for tests.
class AnalyticsCapture final : public AnalyticsService {
  public:
    struct Event {
        std::string name;
        AnalyticsParams params;
        // The parameter's value if present with that type.
        std::optional<int> intParam(std::string_view key) const;
        std::optional<bool> boolParam(std::string_view key) const;
        std::optional<std::string> stringParam(std::string_view key) const;
        const AnalyticsValue* param(std::string_view key) const;
    };

    void reportEvent(std::string_view name, const AnalyticsParams& params) override {
        events_.push_back({std::string(name), params});
    }

    const std::vector<Event>& events() const { return events_; }
    int count(std::string_view name) const;
    const Event* first(std::string_view name) const;
    const Event* last(std::string_view name) const; // null when none was reported
    std::vector<std::string> names() const;         // in order reported
    void clear() { events_.clear(); }

  private:
    std::vector<Event> events_;
};

} // namespace bramble
