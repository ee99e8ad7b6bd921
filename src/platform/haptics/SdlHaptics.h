#pragma once
#include "platform/haptics/HapticsService.h"

struct _SDL_Haptic;

namespace bramble {

// The desktop's vibration: the rumble of the first haptic device SDL finds (a gamepad, mostly).
// A rumble is one pulse, so a pattern plays as one pulse as long as the whole pattern.
class SdlHaptics final : public HapticsService {
  public:
    // Null when no device can rumble.
    static std::shared_ptr<SdlHaptics> open();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

  protected:
    void play(std::span<const int> patternMs) override;

  private:
    explicit SdlHaptics(_SDL_Haptic* device) : device_(device) {}
    _SDL_Haptic* device_;
};

} // namespace bramble
