/*
 * Stands in for real audio by recording calls: effects pile up in call order, repeats included,
 * while music keeps only the latest name.
 */
#pragma once
#include "platform/audio/AudioService.h"

#include <string>
#include <vector>

namespace bramble {

// Remembers what was played, for tests; makes no sound.
class AudioCapture final : public AudioService {
  public:
    // The volume is dropped and the mute isn't checked, so plays while muted are recorded too.
    void play(std::string_view name, float) override { played.emplace_back(name); }
    void playMusic(std::string_view name, float) override { music = name; }
    void stopMusic() override { music.clear(); }
    void setMuted(bool m) override { muted_ = m; }
    bool muted() const override { return muted_; }

    int count(std::string_view name) const;

    std::vector<std::string> played;
    std::string music;

  private:
    bool muted_ = false;
};

} // namespace bramble
