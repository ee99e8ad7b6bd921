#include "platform/audio/SdlAudio.h"

#include "platform/audio/SoundSynth.h"
#include "platform/core/Log.h"

#include <SDL.h>

namespace bramble {

std::shared_ptr<SdlAudio> SdlAudio::open(const std::string& recipeFile, std::string& error) {
    std::shared_ptr<SdlAudio> a(new SdlAudio());
    // Sounds are loaded before the device opens, so the callback can't run while the mixer's table
    // is being filled.
    if (!SoundSynth::loadFile(a->mixer_, recipeFile, error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("sound is off: ") + SDL_GetError());
        return a;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = a.get();
    // The last 0 allows no changes to the format, so SDL converts if the hardware differs and the
    // mixer can rely on mono floats at kRate.
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (a->device_ == 0) {
        Log::warning(std::string("sound is off: ") + SDL_GetError());
        // Undone here because the destructor returns early when device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return a;
    }
    // SDL opens devices paused; the callback starts from here.
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
}

SdlAudio::~SdlAudio() {
    if (device_ == 0) return;
    // Closing stops the callback, which must happen before mixer_ is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* self, uint8_t* stream, int bytes) {
    // One channel means one float per frame, so 4096 bytes are 1024 frames.
    static_cast<SdlAudio*>(self)->mixer_.mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

void SdlAudio::play(std::string_view name, float volume) {
    if (device_ == 0 || !audible()) return;
    SDL_LockAudioDevice(device_);
    mixer_.play(name, volume);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::playMusic(std::string_view name, float volume) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.playMusic(name, volume);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::stopMusic() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.stopMusic();
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::setMuted(bool muted) {
    muted_ = muted;
    applySilence();
}

void SdlAudio::setInterrupted(bool interrupted) {
    interrupted_ = interrupted;
    applySilence();
}

void SdlAudio::applySilence() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_.setMuted(!audible()); // the music loop runs on under the silence
    SDL_UnlockAudioDevice(device_);
}

} // namespace bramble

namespace bramble {

void SdlAudio::setAway(bool away) {
    // A paused device doesn't call the callback, so the mixer's clock and music position stand
    // still.
    if (device_ != 0) SDL_PauseAudioDevice(device_, away ? 1 : 0);
}

} // namespace bramble
