#pragma once
#include <string_view>

namespace bramble {

class World;

// Sounds by name: short effects with a volume, one music loop, a master mute. The window's service
// plays them through the sound card; headless runs and tests have none (or a capture).
class AudioService {
  public:
    virtual ~AudioService() = default;
    virtual void play(std::string_view name, float volume = 1) = 0;
    // Starts the loop unless it already plays.
    virtual void playMusic(std::string_view name, float volume = 1) = 0;
    virtual void stopMusic() = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
};

// The game's way to make a sound: nothing happens in a world without audio.
void playSound(World& world, std::string_view name, float volume = 1);

} // namespace bramble
