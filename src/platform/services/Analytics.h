#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace bramble {

// One parameter value of an analytics event: a whole number, a text or a bool, kept as that type.
using AnalyticsValue = std::variant<int, std::string, bool>;
// Parameters in the order they were added.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void reportEvent(std::string_view name, const AnalyticsParams& params) = 0;
};

} // namespace bramble
