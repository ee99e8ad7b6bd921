#include "platform/haptics/HapticsService.h"

#include "platform/core/World.h"

namespace bramble {

void vibrate(World& world, std::span<const int> patternMs) {
    if (auto* haptics = world.service<HapticsService>()) haptics->vibrate(patternMs);
}

} // namespace bramble
