#pragma once
#include "platform/audio/Mixer.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace bramble {

// Makes sounds from recipes (assets/sounds/sounds.json) when the game starts, so the game ships no
// recorded samples. A recipe is a list of layers summed together; each layer is a wave (sine,
// triangle, square, noise) with a pitch that glides from one frequency to another or steps through
// a list of notes, an attack and an exponential decay, a volume and an optional low-pass filter.
// docs/audio.md gives the fields.
class SoundSynth {
  public:
    // One sound from its recipe; an empty sound (and a message) when the recipe is malformed.
    static Sound make(const nlohmann::json& recipe, int sampleRate, std::string& error);
    // Every recipe of the file into the mixer; false with a message naming the file and the sound.
    static bool loadFile(Mixer& mixer, const std::string& path, std::string& error);
    // "A4" is 440 Hz; "C#5", "Eb3" and "-" (a rest, 0) are understood. Negative when unknown.
    static float noteFrequency(std::string_view note);
};

} // namespace bramble
