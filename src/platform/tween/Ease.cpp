/*
 * Maps a tween's progress to an eased fraction and converts curves to and from their names.
 * evaluateEase() settles both ends first and then picks a formula, so the formulas only see values
 * strictly between 0 and 1. Most Out curves are the In curve turned around, 1 - in(1 - t), and the
 * in-out curves join two halves at 0.5. The names are looked up by enumerator position, so the
 * table and the enum must keep the same order.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace bramble {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f; // ~10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

// Four arcs of one parabola, each shifted to its own lowest point. Since n is d squared,
// neighbouring arcs meet at 1: at t = 1 / d the first gives 1, and the second gives 0.25 + 0.75.
// The later dips go down to 0.75, 0.9375 and 0.984375.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In, out and in-out of t^n.
float inPow(float t, int n) {
    return std::pow(t, float(n));
}
float outPow(float t, int n) {
    return 1 - std::pow(1 - t, float(n));
}
float inOutPow(float t, int n) {
    // The factor 2^(n-1) brings the first half to 0.5 at the middle: for n = 3, 4 * 0.125. The
    // second half mirrors it, so t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
    return t < 0.5f ? std::pow(2.0f, float(n - 1)) * std::pow(t, float(n))
                    : 1 - std::pow(2 - 2 * t, float(n)) / 2;
}

const std::array<const char*, 32> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce", "Flash"};
// Catches a missing or extra name but not a swapped one. It relies on Flash being the last
// enumerator.
static_assert(kNames.size() == size_t(Ease::Flash) + 1);

} // namespace

// The test for the lower end is written as a negation so that NaN also gives 0.
float evaluateEase(Ease e, float t) {
    // Exact ends for every curve, so that a tween lands on its values.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InCubic:
        return inPow(t, 3);
    case Ease::OutCubic:
        return outPow(t, 3);
    case Ease::InOutCubic:
        return inOutPow(t, 3);
    case Ease::InQuart:
        return inPow(t, 4);
    case Ease::OutQuart:
        return outPow(t, 4);
    case Ease::InOutQuart:
        return inOutPow(t, 4);
    case Ease::InQuint:
        return inPow(t, 5);
    case Ease::OutQuint:
        return outPow(t, 5);
    case Ease::InOutQuint:
        return inOutPow(t, 5);
    case Ease::InExpo:
        // The formula alone would give 2^-10, about 0.001, at t = 0; the end checks above hide
        // that small step. OutExpo has the same gap at t = 1.
        return std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
        // The clamp keeps t * t below 1, so the root never gets a negative number.
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InBack:
        // Dips to about -0.1 near t = 0.42 before rising, so callers must accept fractions outside
        // 0..1. OutBack mirrors this and peaks at about 1.1.
        return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        float u = t - 1;
        return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
        constexpr float c = kBackInOut;
        // At t = 0.5 the inner bracket is (c + 1) - c = 1, so this half ends at 0.5 whatever c is,
        // and the other half starts there.
        if (t < 0.5f) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
        float u = 2 * t - 2;
        return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic: {
        constexpr float c = 2 * kPi / 3;
        return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
        constexpr float c = 2 * kPi / 3;
        // The swing halves with every 0.1 of t and repeats every 0.3. The shift of 0.75 puts the
        // sine at -1 for t = 0, so the curve starts from 0; it first reaches 1 at t = 0.075.
        return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
    }
    case Ease::InOutElastic: {
        // The larger divisor goes with the doubled speed of 20 * t, giving a swing every 0.225. At
        // t = 0.5 the sine is -1 and both halves give 0.5.
        constexpr float c = 2 * kPi / 4.5f;
        return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                        : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c) / 2 + 1;
    }
    case Ease::InBounce:
        return 1 - outBounce(1 - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    case Ease::Flash: {
        float u = 1 - t;
        // The cosine is 0 at t = 1/6, 1/2 and 5/6, where the curve crosses 1. In between it swings
        // less each time: about 1.2 at t = 1/3, then 0.988 at t = 2/3.
        return 1 - u * u * u * u * std::cos(3 * kPi * t);
    }
    }
    // Reached only for a value outside the enum, which is treated as linear; easeName() falls back
    // the same way.
    return t;
}

const char* easeName(Ease e) {
    auto i = size_t(e);
    return i < kNames.size() ? kNames[i] : "Linear";
}

const std::vector<std::string>& easeNames() {
    static const std::vector<std::string> names(kNames.begin(), kNames.end());
    return names;
}

// The match is exact, including case. `out` keeps its value when the name is unknown, so a caller
// can put a default there first.
bool easeFromName(std::string_view name, Ease& out) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) {
            out = Ease(i);
            return true;
        }
    return false;
}

} // namespace bramble
