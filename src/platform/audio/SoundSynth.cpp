#include "platform/audio/SoundSynth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace bramble {

namespace {

// Start and length are in seconds, from and to in Hz.
struct Tone {
    double start, length, from, to;
};

float wave(const std::string& kind, double phase, uint32_t& noise) {
    // Phase counts whole cycles, so only its fraction matters. A triangle runs from 1 at p = 0 to
    // -1 at p = 0.5 and back; an unknown kind falls through to the sine.
    double p = phase - std::floor(phase);
    if (kind == "triangle") return float(4 * std::abs(p - 0.5) - 1);
    if (kind == "square") return p < 0.5 ? 0.6f : -0.6f;
    if (kind == "noise") {
        // This xorshift step never leaves zero once there, so the state must start as something
        // else.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return float(noise) / float(UINT32_MAX) * 2 - 1;
    }
    return float(std::sin(2 * std::numbers::pi * p));
}

constexpr double kMaxSoundSeconds = 30; // a recipe is a short effect or a loop, never minutes

// The tones of one layer: one glide, or one tone per note of its list.
bool tonesOf(const nlohmann::json& layer, std::vector<Tone>& out, std::string& error) {
    double start = layer.value("start", 0.0);
    if (layer.contains("notes")) {
        double step = layer.value("step", 0.25);
        double hold = layer.value("hold", step);
        std::istringstream notes(layer.at("notes").get<std::string>());
        std::string n;
        // A rest moves i on without adding a tone: "A4 - C5" with a step of 0.25 gives tones at 0
        // and 0.5 s after the start.
        for (int i = 0; notes >> n; ++i) {
            float f = SoundSynth::noteFrequency(n);
            if (f < 0) {
                error = "unknown note \"" + n + "\"";
                return false;
            }
            if (f > 0) out.push_back({start + i * step, hold, f, f});
        }
        return true;
    }
    // "from" falls back to "freq" and then to 440, and "to" falls back to "from", which gives a
    // steady pitch.
    double from = layer.value("from", layer.value("freq", 440.0));
    out.push_back({start, layer.value("length", 0.2), from, layer.value("to", from)});
    return true;
}

} // namespace

float SoundSynth::noteFrequency(std::string_view note) {
    if (note == "-") return 0;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return -1;
    int semis = base[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#')
        ++semis, ++i;
    else if (note[i] == 'b')
        --semis, ++i;
    // Exactly one octave digit must remain. For "A#" the length test fails first, so note[i] isn't
    // read past the end.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return -1;
    // Octaves begin at C: A4 is 12 * 5 + 9 = 69, which gives 440 Hz. Cb4 has semis -1 and lands on
    // 59, the same as B3.
    int midi = 12 * (note[i] - '0' + 1) + semis;
    return float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

Sound SoundSynth::make(const nlohmann::json& recipe, int rate, std::string& error) {
    Sound s;
    try {
        s.maxVoices = recipe.value("maxVoices", 4);
        s.minGap = recipe.value("minGap", 0.03f);
        float gain = recipe.value("volume", 1.0f);
        std::vector<float> buf;
        uint32_t noise = 0x9E3779B9u;
        for (const auto& layer : recipe.at("layers")) {
            std::vector<Tone> tones;
            if (!tonesOf(layer, tones, error)) return {};
            std::string kind = layer.value("wave", "sine");
            double attack = std::max(1e-3, layer.value("attack", 0.005));
            double decay = layer.value("decay", 0.0); // time constant; 0 holds the level
            float volume = layer.value("volume", 1.0f) * gain;
            double cutoff = layer.value("lowpass", 0.0);
            float alpha = cutoff > 0 ? float(1 - std::exp(-2 * std::numbers::pi * cutoff / rate)) : 1.0f;
            for (const Tone& t : tones) {
                // Checked before the times become sample counts: a huge or negative time is no size.
                if (!(t.start >= 0 && t.length >= 0 && t.start + t.length <= kMaxSoundSeconds)) {
                    error =
                        "a tone outside the sound's first " + std::to_string(int(kMaxSoundSeconds)) + " s";
                    return {};
                }
                size_t first = size_t(t.start * rate), n = size_t(t.length * rate);
                if (buf.size() < first + n) buf.resize(first + n, 0.0f);
                double phase = 0;
                float low = 0;
                for (size_t i = 0; i < n; ++i) {
                    double at = double(i) / rate, k = at / t.length;
                    double f = t.from * std::pow(t.to / t.from, k); // a glide even in pitch
                    phase += f / rate;
                    double env = std::min(1.0, at / attack) * (decay > 0 ? std::exp(-at / decay) : 1.0);
                    env *= std::min(1.0, (t.length - at) / 0.005); // no click at the end
                    low += alpha * (wave(kind, phase, noise) - low);
                    buf[first + i] += float(low * env * volume);
                }
            }
        }
        s.samples = std::move(buf);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return {};
    }
    if (s.samples.empty() && error.empty()) error = "the recipe makes no sound";
    return s;
}

bool SoundSynth::loadFile(Mixer& mixer, const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": can't be read";
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("sounds") || !doc["sounds"].is_object()) {
        error = path + ": not a sound file (an object with \"sounds\")";
        return false;
    }
    for (const auto& [name, recipe] : doc["sounds"].items()) {
        std::string why;
        Sound s = make(recipe, mixer.sampleRate(), why);
        // The first bad recipe ends the load, though sounds added before it stay in the mixer.
        if (s.samples.empty()) {
            error = path + ": sound \"" + name + "\": " + why;
            return false;
        }
        mixer.add(name, std::move(s));
    }
    return true;
}

} // namespace bramble
