#include "platform/haptics/SdlHaptics.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <numeric>

namespace bramble {

std::shared_ptr<HapticsService> openDeviceHaptics() {
    return SdlHaptics::open();
}

std::shared_ptr<SdlHaptics> SdlHaptics::open() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            Log::info(std::string("vibration through ") +
                      (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
            return std::shared_ptr<SdlHaptics>(new SdlHaptics(h));
        }
        SDL_HapticClose(h);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHaptics::~SdlHaptics() {
    SDL_HapticClose(device_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::play(std::span<const int> patternMs) {
    int total = std::accumulate(patternMs.begin(), patternMs.end(), 0);
    if (total > 0) SDL_HapticRumblePlay(device_, 0.7f, Uint32(total));
}

} // namespace bramble
