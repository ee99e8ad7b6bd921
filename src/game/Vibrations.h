#pragma once
#include <array>

namespace bramble::vibrations {

// Milliseconds on, off, on. Play moments stay short enough to be felt, not to numb the hand; the
// death is the one long buzz, so a loss can't be mistaken for anything else.
inline constexpr std::array<int, 1> kHit{18};
inline constexpr std::array<int, 1> kKill{40};
inline constexpr std::array<int, 3> kWin{15, 25, 15};
inline constexpr std::array<int, 3> kDeath{120, 80, 220};

} // namespace bramble::vibrations
