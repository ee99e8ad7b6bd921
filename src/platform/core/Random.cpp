#include "platform/core/Random.h"

#include <algorithm>

namespace bramble {

int Random::range(int a, int b) {
    if (b < a) std::swap(a, b);
    std::uniform_int_distribution<int> d(a, b);
    return d(gen_);
}

int Random::rangeExclusive(int a, int b) {
    if (b <= a) return a;
    return range(a, b - 1);
}

float Random::range(float a, float b) {
    // 2^24 + 1 equally likely steps so that both ends can come up.
    constexpr uint32_t steps = 1u << 24;
    std::uniform_int_distribution<uint32_t> d(0, steps);
    uint32_t k = d(gen_);
    if (k == steps) return b; // a + (b - a) may round to either side of b
    float u = float(k) / float(steps);
    // a + (b - a) * u can also round past the far end by an ulp; the range is closed, so keep it inside.
    return std::clamp(a + (b - a) * u, std::min(a, b), std::max(a, b));
}

} // namespace bramble
