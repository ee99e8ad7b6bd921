#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// Easing curves: f(0) = 0 and f(1) = 1 exactly. The standard formulas; see
// docs/tweens.md. The order here is the order of easeNames() (designer settings use the names).
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    // A sharp kick that settles: 1 - (1 - t)^4 * cos(3 pi t). Reaches the end value at t = 1/6,
    // overshoots by about 24% near t = 0.28 and settles (recoil, colour pulses; with a yoyo loop it
    // kicks out and comes back).
    Flash,
};

// Used wherever no ease is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for t in 0..1 (t is clamped).
float evaluateEase(Ease e, float t);
const char* easeName(Ease e);
const std::vector<std::string>& easeNames(); // in enum order, for designer settings
bool easeFromName(std::string_view name, Ease& out);

} // namespace bramble
