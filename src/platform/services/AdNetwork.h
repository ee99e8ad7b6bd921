#pragma once
#include <string_view>

namespace bramble {

// The ad mediation service the game asks for advertisements, looked up as a world service.
// Its events reach the game on the main thread at the start of a frame, never inside a call.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    // Whether the unit (interstitial or rewarded) has an advertisement loaded and ready to show.
    virtual bool isReady(std::string_view unit) const = 0;
};

} // namespace bramble
