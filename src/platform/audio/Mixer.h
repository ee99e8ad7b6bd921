#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// A sound ready to mix: mono samples at the mixer's rate, and how crowded it may get.
struct Sound {
    std::vector<float> samples;
    int maxVoices = 4;    // copies of this sound playing at once
    float minGap = 0.03f; // seconds between two starts of it; closer starts are dropped
};

// Mixes the sounds that play into one mono buffer: a voice limit (the quietest-to-be, the one
// nearest its end, gives way), per-sound limits so that fifty vines make one rustle rather than a
// crackle, a music loop, a master mute with a short ramp, and a soft limiter on the sum. No device,
// no threads: the caller locks around it.
class Mixer {
  public:
    explicit Mixer(int sampleRate, int voiceLimit = 16);

    void add(std::string name, Sound sound);
    bool has(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }
    // False when the sound is unknown, muted, too close to its last start or over its own limit.
    bool play(std::string_view name, float volume = 1);
    void playMusic(std::string_view name, float volume);
    void stopMusic() { music_ = nullptr; }
    const Sound* music() const { return music_; }
    void setMuted(bool m) { muted_ = m; }
    bool muted() const { return muted_; }

    void mix(float* out, int frames);
    int activeVoices() const { return int(voices_.size()); }
    int sampleRate() const { return rate_; }

  private:
    struct Voice {
        const Sound* sound;
        size_t pos;
        float volume;
    };
    struct Known {
        Sound sound;
        int64_t lastStart = -1'000'000'000;
    };
    int rate_;
    int voiceLimit_;
    std::map<std::string, Known, std::less<>> sounds_;
    std::vector<Voice> voices_;
    const Sound* music_ = nullptr;
    size_t musicPos_ = 0;
    float musicVolume_ = 1;
    bool muted_ = false;
    float gain_ = 1; // follows the mute, so that switching it doesn't click
    int64_t clock_ = 0;
};

} // namespace bramble
