#pragma once
// Floating-point <charconv> for standard libraries that don't have it yet (the browser build's
// libc++). The browser build includes this header everywhere (see cmake/WebDependencies.cmake), so
// code keeps calling std::to_chars and std::from_chars; elsewhere it only includes <charconv>.
// The results are those of the standard: the shortest text that reads back as the same value, fixed
// or scientific, whichever is shorter; reading accepts what from_chars accepts in its general format.
// (The stand-ins are compiled everywhere, so that the desktop tests compare them with the real ones.)
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace bramble::floatchars {

template <class F> F parse(const char* text) {
    if constexpr (sizeof(F) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

template <class F> std::to_chars_result shortest(char* first, char* last, F v) {
    auto put = [&](const std::string& s) -> std::to_chars_result {
        if (s.size() > size_t(last - first)) return {last, std::errc::value_too_large};
        std::memcpy(first, s.data(), s.size());
        return {first + s.size(), std::errc()};
    };
    if (std::isnan(v)) return put(std::signbit(v) ? "-nan" : "nan");
    if (std::isinf(v)) return put(v < 0 ? "-inf" : "inf");
    if (v == 0) return put(std::signbit(v) ? "-0" : "0");
    // The fewest significant digits that read back as v.
    char sci[64];
    for (int p = 0; p < 17; ++p) {
        std::snprintf(sci, sizeof sci, "%.*e", p, double(v));
        if (parse<F>(sci) == v) break;
    }
    std::string s(sci), sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    size_t e = s.find('e');
    int exp = std::atoi(s.c_str() + e + 1);
    std::string digits = s.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1); // the point
    std::string exps = std::to_string(std::abs(exp));
    if (exps.size() < 2) exps = "0" + exps;
    std::string scientific = digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") +
                             (exp < 0 ? "e-" : "e+") + exps;
    std::string fixed;
    int n = int(digits.size());
    if (exp >= n - 1) {  // a whole number: written out exactly, as printf would
        char whole[320]; // the largest double has 309 digits
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(v)));
        fixed = whole;
    } else if (exp >= 0)
        fixed = digits.substr(0, size_t(exp + 1)) + "." + digits.substr(size_t(exp + 1));
    else
        fixed = "0." + std::string(size_t(-exp - 1), '0') + digits;
    return put(sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

template <class F> std::from_chars_result read(const char* first, const char* last, F& value) {
    std::string text(first, last);
    // from_chars takes no leading space or plus sign, and no hexadecimal prefix.
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    if (at >= text.size() ||
        !(std::isdigit((unsigned char)text[at]) || text[at] == '.' || std::strchr("iInN", text[at])))
        return {first, std::errc::invalid_argument};
    if (text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        text.resize(at + 1);
    char* end = nullptr;
    errno = 0;
    F v;
    if constexpr (sizeof(F) == sizeof(float))
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

} // namespace bramble::floatchars

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline to_chars_result to_chars(char* first, char* last, float v) {
    return bramble::floatchars::shortest(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, double v) {
    return bramble::floatchars::shortest(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, float& v) {
    return bramble::floatchars::read(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, double& v) {
    return bramble::floatchars::read(first, last, v);
}
} // namespace std
#endif
