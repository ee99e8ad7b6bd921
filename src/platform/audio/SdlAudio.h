#pragma once
#include "platform/audio/AudioService.h"
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bramble {

// The window's sound: SDL's audio device, fed by a Mixer from SDL's audio thread. Sounds are made
// from the recipe file when it opens. With no sound card it stays silent and says so once.
class SdlAudio final : public AudioService {
  public:
    // Null (with a reason) when the recipes can't be read; a silent service when no device opens.
    static std::shared_ptr<SdlAudio> open(const std::string& recipeFile, std::string& error);
    ~SdlAudio() override;

    void play(std::string_view name, float volume) override;
    void playMusic(std::string_view name, float volume) override;
    void stopMusic() override;
    void setMuted(bool muted) override;
    bool muted() const override { return muted_; }
    void setInterrupted(bool interrupted) override;
    bool interrupted() const override { return interrupted_; }
    bool hasDevice() const { return device_ != 0; }
    // While the app is away the device stops, music and all, and picks up where it was.
    void setAway(bool away);

  private:
    SdlAudio() : mixer_(kRate) {}
    static void callback(void* self, uint8_t* stream, int bytes);
    void applySilence();
    static constexpr int kRate = 44100;
    Mixer mixer_;
    uint32_t device_ = 0;
    bool muted_ = false;
    bool interrupted_ = false;
};

} // namespace bramble
