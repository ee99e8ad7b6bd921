#pragma once
#include <initializer_list>
#include <memory>
#include <span>

namespace bramble {

class World;

// Short vibrations of the device. A pattern is milliseconds on, off, on, ... (the browser's form).
// Switched off, a service ignores every pattern; headless runs have no service at all.
class HapticsService {
  public:
    virtual ~HapticsService() = default;
    void vibrate(std::span<const int> patternMs) {
        if (enabled_ && !patternMs.empty()) play(patternMs);
    }
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

  protected:
    virtual void play(std::span<const int> patternMs) = 0;

  private:
    bool enabled_ = true;
};

// The device's own vibration: the browser's in a page, SDL's rumble on the desktop (null when no
// device can rumble).
std::shared_ptr<HapticsService> openDeviceHaptics();

// The game's way to vibrate: nothing happens in a world without haptics.
void vibrate(World& world, std::span<const int> patternMs);
inline void vibrate(World& world, std::initializer_list<int> patternMs) {
    vibrate(world, std::span<const int>(patternMs.begin(), patternMs.size()));
}

} // namespace bramble
