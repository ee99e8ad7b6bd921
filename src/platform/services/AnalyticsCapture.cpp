/*
 * Answers questions about the recorded events by searching events_ in order, comparing names
 * exactly. The typed parameter getters go through param() and then ask the variant for their type.
 * Pointers from first(), last() and param() point into the stored events, so use them before the
 * next reportEvent() or clear().
 */
#include "platform/services/AnalyticsCapture.h"

#include <algorithm>

namespace bramble {

const AnalyticsValue* AnalyticsCapture::Event::param(std::string_view key) const {
    // With a repeated key, the first one added wins.
    for (auto& [k, v] : params)
        if (k == key) return &v;
    return nullptr;
}

std::optional<int> AnalyticsCapture::Event::intParam(std::string_view key) const {
    auto* v = param(key);
    auto* i = v ? std::get_if<int>(v) : nullptr;
    return i ? std::optional<int>(*i) : std::nullopt;
}

std::optional<bool> AnalyticsCapture::Event::boolParam(std::string_view key) const {
    auto* v = param(key);
    // A missing key and a value of another type both give nullopt: a stored int 1 does not read as
    // true.
    auto* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? std::optional<bool>(*b) : std::nullopt;
}

std::optional<std::string> AnalyticsCapture::Event::stringParam(std::string_view key) const {
    auto* v = param(key);
    auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

int AnalyticsCapture::count(std::string_view name) const {
    return int(std::count_if(events_.begin(), events_.end(), [&](auto& e) { return e.name == name; }));
}

const AnalyticsCapture::Event* AnalyticsCapture::first(std::string_view name) const {
    auto it = std::find_if(events_.begin(), events_.end(), [&](auto& e) { return e.name == name; });
    return it == events_.end() ? nullptr : &*it;
}

const AnalyticsCapture::Event* AnalyticsCapture::last(std::string_view name) const {
    // Walks backwards, so the first match is the latest event.
    auto it = std::find_if(events_.rbegin(), events_.rend(), [&](auto& e) { return e.name == name; });
    return it == events_.rend() ? nullptr : &*it;
}

std::vector<std::string> AnalyticsCapture::names() const {
    std::vector<std::string> out;
    for (auto& e : events_)
        out.push_back(e.name);
    return out;
}

} // namespace bramble
