#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace bramble {
namespace {

TEST(Random, WholeNumberRangesReachTheirEnds) {
    struct Case {
        int a, b;
        bool exclusive;
        int lo, hi; // every value in [lo, hi] comes up, nothing else
    };
    const Case cases[] = {
        {1, 6, false, 1, 6},
        {0, 3, true, 0, 2},
        {-2, 2, false, -2, 2},
        {6, 1, false, 1, 6},
        {5, 5, false, 5, 5},
        {4, 4, true, 4, 4},
        {4, 5, true, 4, 4},
        {9, 2, true, 9, 9},
        {INT_MAX - 1, INT_MAX, false, INT_MAX - 1, INT_MAX},
        {INT_MIN, INT_MIN + 2, true, INT_MIN, INT_MIN + 1},
    };
    Random r(7);
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.a << ", " << c.b << (c.exclusive ? ")" : "]"));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = c.exclusive ? r.rangeExclusive(c.a, c.b) : r.range(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), size_t(int64_t(c.hi) - c.lo + 1));
    }
}

TEST(Random, FloatRangeIsClosed) {
    // Ends where a + (b - a) rounds past b. Each end comes up once in 2^24 + 1 draws; this seed meets
    // both within about a million (the cap only matters if the standard library draws differently).
    const float a = -82.9911575f, b = 65.9206696f;
    Random r(350);
    bool sawA = false, sawB = false;
    for (int i = 0; i < 200'000'000 && !(sawA && sawB); ++i) {
        float v = r.range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LE(v, b);
        sawA |= v == a;
        sawB |= v == b;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);

    for (int i = 0; i < 10000; ++i) {
        float v = r.range(3.0f, -1.5f); // ends given either way round
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 3.0f);
    }
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameDraws) {
    Random a(42), b(42), c(43);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differ += x != c.range(0, 1000);
        EXPECT_EQ(a.value(), b.value());
        c.value();
    }
    EXPECT_GT(differ, 90);
}

} // namespace
} // namespace bramble
