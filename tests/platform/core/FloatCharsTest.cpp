/*
 * Holds the floatchars functions against std::to_chars and std::from_chars, which serve as the
 * reference, so no expected text is written down. Writing is compared by the text produced, and
 * reading by error code, end position and value. It needs a standard library that has the
 * floating-point versions of both.
 */
#include "platform/core/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same value. It
// adds no terminator, so the end pointer sets the length.
template <class F> std::string standard(F v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

template <class F> std::string standIn(F v) {
    char text[64];
    auto r = bramble::floatchars::shortest(text, text + sizeof text, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(text, r.ptr);
}

// The browser build's stand-in must write exactly what the standard library writes here: stored
// settings and shown values must not change between the two builds.
TEST(FloatChars, WritesWhatTheStandardWrites) {
    // Many of these sit where the shorter notation changes: 100000 becomes 1e+05, while 123456
    // stays as it is. The rest cover signed zero and the ends of the float range.
    const float edges[] = {0.5f,
                           0.79f,
                           100000.0f,
                           123456.0f,
                           1e10f,
                           1e-7f,
                           0.1f,
                           -2.5f,
                           3.0f,
                           16777216.0f,
                           1e21f,
                           5e-5f,
                           0.0001f,
                           0.001f,
                           -0.0f,
                           0.0f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity()};
    for (float v : edges)
        EXPECT_EQ(standIn(v), standard(v)) << v;
    for (double v : {0.3, 1e100, 2.0 / 3.0, 1234.5678, -1e-300})
        EXPECT_EQ(standIn(v), standard(v)) << v;
    // A fixed seed, so a failing value turns up again on the next run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_real_distribution<float> mantissa(-10, 10);
    for (int i = 0; i < 20000; ++i) {
        // At most about 10 times 1e30, well below the largest float, so no product overflows to
        // infinity.
        float v = mantissa(rng) * std::pow(10.0f, float(exponent(rng)));
        ASSERT_EQ(standIn(v), standard(v)) << v;
    }
}

TEST(FloatChars, ReadsWhatTheStandardReads) {
    // Some of these are refused outright, such as "+1" and " 2", and some are read in part: "0x10"
    // gives 0 and stops at the x.
    for (const char* text : {"1.5", "-0.25", "+1", " 2", "0x10", "abc", "", "-", "1e50", "1e-50", "7 ", "3.",
                             ".5", "inf", "-nan", "1e", "2.5e+3x"}) {
        std::string s(text);
        float want = -9, got = -9;
        auto a = std::from_chars(s.data(), s.data() + s.size(), want);
        auto b = bramble::floatchars::read(s.data(), s.data() + s.size(), got);
        EXPECT_EQ(b.ec, a.ec) << '"' << text << '"';
        EXPECT_EQ(b.ptr - s.data(), a.ptr - s.data()) << '"' << text << '"';
        // A NaN is not equal even to itself, so "-nan" is compared only by error code and end
        // position.
        if (a.ec == std::errc() && !std::isnan(want)) {
            EXPECT_EQ(got, want) << '"' << text << '"';
        }
    }
}

} // namespace
