#pragma once
#include <string_view>

namespace bramble {

class World;

// Sounds by name: short effects with a volume, one music loop, a master mute and an interruption. The
// window's service plays them through the sound card; headless runs and tests have none (or a capture).
class AudioService {
  public:
    virtual ~AudioService() = default;
    virtual void play(std::string_view name, float volume = 1) = 0;
    // Starts the loop unless it already plays.
    virtual void playMusic(std::string_view name, float volume = 1) = 0;
    virtual void stopMusic() = 0;
    // The player's sound setting.
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
    // Something else has the speaker for a while (a full-screen advertisement): silent until it
    // ends, whatever the setting, which then holds again as it was.
    virtual void setInterrupted(bool interrupted) = 0;
    virtual bool interrupted() const = 0;
    bool audible() const { return !muted() && !interrupted(); }
};

// The game's way to make a sound: nothing happens in a world without audio.
void playSound(World& world, std::string_view name, float volume = 1);

} // namespace bramble
