#include "platform/haptics/HapticsService.h"

#include <emscripten.h>

namespace bramble {

namespace {

// Browsers without vibration (desktop ones, iOS Safari) simply have no navigator.vibrate.
EM_JS(void, web_vibrate, (const int* pattern, int count), {
    if (!navigator.vibrate) return;
    const ms = [];
    for (let i = 0; i < count; ++i)
        ms.push(HEAP32[(pattern >> 2) + i]);
    try {
        navigator.vibrate(ms);
    } catch (e) {
    }
});

class WebHaptics final : public HapticsService {
  protected:
    void play(std::span<const int> patternMs) override {
        web_vibrate(patternMs.data(), int(patternMs.size()));
    }
};

} // namespace

std::shared_ptr<HapticsService> openDeviceHaptics() {
    return std::make_shared<WebHaptics>();
}

} // namespace bramble
