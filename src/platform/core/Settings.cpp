/*
 * Words a number range for people, leaving out a bound that is infinite: 0 to HUGE_VAL gives "at
 * least 0".
 */
#include "platform/core/Settings.h"

#include <charconv>

namespace bramble {

namespace {
std::string number(double v) {
    char text[32];
    // The shortest text that reads back as the same value: 0.5, not 0.500000.
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::to_string(v);
}
} // namespace

std::string SettingRange::describe() const {
    bool low = std::isfinite(min), high = std::isfinite(max);
    if (low && high) return "from " + number(min) + " to " + number(max);
    if (low) return (minExclusive ? "above " : "at least ") + number(min);
    if (high) return "at most " + number(max);
    return "any number";
}

} // namespace bramble
