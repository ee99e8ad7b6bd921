#pragma once
#include "platform/haptics/HapticsService.h"

#include <vector>

namespace bramble {

// Remembers every pattern that reached the device, for tests; vibrates nothing.
class HapticsCapture final : public HapticsService {
  public:
    std::vector<std::vector<int>> played;

  protected:
    void play(std::span<const int> patternMs) override {
        played.emplace_back(patternMs.begin(), patternMs.end());
    }
};

} // namespace bramble
