#pragma once
#include "platform/audio/AudioService.h"

#include <string>
#include <vector>

namespace bramble {

// Remembers what was played, for tests; makes no sound.
class AudioCapture final : public AudioService {
  public:
    void play(std::string_view name, float) override {
        played.emplace_back(name);
        if (audible()) heard.emplace_back(name);
    }
    void playMusic(std::string_view name, float) override { music = name; }
    void stopMusic() override { music.clear(); }
    void setMuted(bool m) override { muted_ = m; }
    bool muted() const override { return muted_; }
    void setInterrupted(bool i) override { interrupted_ = i; }
    bool interrupted() const override { return interrupted_; }

    int count(std::string_view name) const;

    std::vector<std::string> played;
    std::vector<std::string> heard; // those played while neither muted nor interrupted
    std::string music;

  private:
    bool muted_ = false;
    bool interrupted_ = false;
};

} // namespace bramble
