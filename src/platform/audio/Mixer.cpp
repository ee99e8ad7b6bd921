/*
 * Holds named sounds and sums the playing ones into blocks of mono floats. play adds a voice that
 * points at a stored sound; mix advances the voices, drops finished ones, adds the music loop and
 * applies the gain. Time is counted in mixed frames, so the clock stands still between calls to
 * mix.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace bramble {

Mixer::Mixer(int sampleRate, int voiceLimit) : rate_(sampleRate), voiceLimit_(std::max(1, voiceLimit)) {}

void Mixer::add(std::string name, Sound sound) {
    // A std::map doesn't move its entries, so the pointers held by voices and music_ stay good
    // while other sounds are added.
    sounds_[std::move(name)].sound = std::move(sound);
}

bool Mixer::play(std::string_view name, float volume) {
    auto it = sounds_.find(name);
    if (muted_ || it == sounds_.end() || it->second.sound.samples.empty() || volume <= 0) return false;
    Known& k = it->second;
    // At 44100 Hz a gap of 0.03 s is about 1323 frames. Two starts between the same two mix calls
    // are 0 frames apart, so the second is dropped.
    if (clock_ - k.lastStart < int64_t(k.sound.minGap * float(rate_))) return false;
    int same = int(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.sound == &k.sound; }));
    if (same >= k.sound.maxVoices) return false;
    if (int(voices_.size()) >= voiceLimit_) {
        auto nearestEnd =
            std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
                return a.sound->samples.size() - a.pos < b.sound->samples.size() - b.pos;
            });
        voices_.erase(nearestEnd);
    }
    k.lastStart = clock_;
    voices_.push_back({&k.sound, 0, volume});
    return true;
}

void Mixer::playMusic(std::string_view name, float volume) {
    auto it = sounds_.find(name);
    if (it == sounds_.end() || it->second.sound.samples.empty()) return;
    musicVolume_ = volume;
    // The volume is already set by now, so asking again for the running loop changes its loudness
    // without restarting it.
    if (music_ == &it->second.sound) return;
    music_ = &it->second.sound;
    musicPos_ = 0;
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (auto& v : voices_) {
        size_t n = std::min(size_t(frames), v.sound->samples.size() - v.pos);
        for (size_t i = 0; i < n; ++i)
            out[i] += v.sound->samples[v.pos + i] * v.volume;
        v.pos += n;
    }
    std::erase_if(voices_, [](const Voice& v) { return v.pos >= v.sound->samples.size(); });
    if (music_) {
        const auto& m = music_->samples;
        for (int i = 0; i < frames; ++i) {
            out[i] += m[musicPos_] * musicVolume_;
            if (++musicPos_ >= m.size()) musicPos_ = 0;
        }
    }
    // A 20 ms ramp on the mute, then a soft limit: loud moments bend instead of clipping.
    float target = muted_ ? 0.0f : 1.0f;
    // At 44100 Hz the ramp takes 882 frames from full to silent.
    float step = 1.0f / (0.02f * float(rate_));
    for (int i = 0; i < frames; ++i) {
        gain_ = gain_ < target ? std::min(target, gain_ + step) : std::max(target, gain_ - step);
        out[i] = std::tanh(out[i] * gain_);
    }
    // Effects are dropped once this block is mixed, while the music keeps advancing silently and
    // is further along when the mute ends.
    if (muted_) voices_.clear();
    clock_ += frames;
}

} // namespace bramble
