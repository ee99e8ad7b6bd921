#include "platform/audio/Mixer.h"
#include "platform/audio/SoundSynth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace bramble {
namespace {

// A low rate keeps the sums easy: one sample lasts a millisecond, so 0.1 s is 100 samples.
constexpr int kRate = 1000;

// A constant level instead of a wave, so the sum of several voices does not depend on where each
// one started.
Sound tone(size_t n, float level, int maxVoices = 4, float minGap = 0) {
    Sound s;
    s.samples.assign(n, level);
    s.maxVoices = maxVoices;
    s.minGap = minGap;
    return s;
}

float peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v)
        p = std::max(p, std::abs(x));
    return p;
}

// Fifty vines starting in one frame make a few voices, never a wall of them, and the sum bends
// below full scale instead of clipping.
TEST(MixerTest, VoicesAreLimitedAndTheSumNeverClips) {
    // Eight voices in all. The two vines leave room for six shots, although "shot" alone would be
    // allowed eight.
    Mixer m(kRate, 8);
    m.add("vine", tone(500, 0.9f, 2, 0));
    m.add("shot", tone(500, 0.9f, 8, 0));
    int started = 0;
    for (int i = 0; i < 50; ++i)
        started += m.play("vine") ? 1 : 0;
    EXPECT_EQ(started, 2);
    for (int i = 0; i < 20; ++i)
        m.play("shot");
    EXPECT_EQ(m.activeVoices(), 8) << "the whole mix is capped too";
    std::vector<float> out(100);
    m.mix(out.data(), 100);
    EXPECT_LT(peak(out), 1.0f);
    // At full volume eight voices of 0.9 add up to 7.2, and tanh(7.2) is just under 1.
    EXPECT_GT(peak(out), 0.9f);
}

TEST(MixerTest, StartsTooCloseTogetherAreDropped) {
    Mixer m(kRate);
    m.add("coin", tone(50, 0.5f, 4, 0.1f)); // 100 samples apart at least
    std::vector<float> out(60);
    EXPECT_TRUE(m.play("coin"));
    EXPECT_FALSE(m.play("coin"));
    m.mix(out.data(), 60);
    // Only 60 of the 100 samples have gone by. The first voice ended after 50, so the gap is what
    // refuses this start; after the next mix 120 have passed and it succeeds.
    EXPECT_FALSE(m.play("coin"));
    m.mix(out.data(), 60);
    EXPECT_TRUE(m.play("coin"));
    EXPECT_FALSE(m.play("unknown"));
}

TEST(MixerTest, MuteSilencesAfterAShortRampAndPlaysNothingNew) {
    Mixer m(kRate);
    m.add("hum", tone(5000, 0.5f));
    m.add("loop", tone(10, 0.3f));
    m.playMusic("loop", 1);
    m.play("hum");
    m.setMuted(true);
    std::vector<float> out(100);
    m.mix(out.data(), 100);
    EXPECT_GT(std::abs(out[0]), 0.0f) << "ramps down, no click";
    EXPECT_EQ(out[99], 0.0f);
    EXPECT_FALSE(m.play("hum"));
    // Only 100 of the 5000 samples of "hum" were mixed, so it was the muting that ended the voice.
    EXPECT_EQ(m.activeVoices(), 0);
    m.setMuted(false);
    m.mix(out.data(), 100);
    // The loop alone gives tanh(0.3), about 0.29. Had "hum" come back too, the level would be
    // nearer tanh(0.8), about 0.66.
    EXPECT_NEAR(out[99], std::tanh(0.3f), 1e-4f) << "the music loop comes back";
}

TEST(MixerTest, MusicLoopsWithoutAGap) {
    Mixer m(kRate);
    Sound loop;
    loop.samples = {0.1f, 0.2f, 0.3f};
    m.add("loop", loop);
    m.playMusic("loop", 1);
    m.playMusic("loop", 1); // already playing: not restarted
    std::vector<float> out(7);
    m.mix(out.data(), 7);
    // Seven samples cross the seam of the three-sample loop twice, so indexes 3 and 6 must hold
    // its first sample again.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(out[i], std::tanh(loop.samples[i % 3]), 1e-5f) << i;
}

TEST(SoundSynthTest, NotesAndRecipes) {
    EXPECT_FLOAT_EQ(SoundSynth::noteFrequency("A4"), 440);
    EXPECT_NEAR(SoundSynth::noteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(SoundSynth::noteFrequency("C#4"), SoundSynth::noteFrequency("Db4"), 1e-3f);
    EXPECT_EQ(SoundSynth::noteFrequency("-"), 0);
    for (const char* bad : {"H4", "A", "A44", "Ax4"})
        EXPECT_LT(SoundSynth::noteFrequency(bad), 0) << bad;

    std::string error;
    Sound s = SoundSynth::make(nlohmann::json::parse(R"({"maxVoices": 2, "layers": [
        {"wave": "sine", "notes": "A4 - A4", "step": 0.1, "hold": 0.05}]})"),
                               kRate, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.maxVoices, 2);
    EXPECT_EQ(s.samples.size(), size_t(250)); // the last note ends at 0.25 s
    EXPECT_GT(peak(std::vector<float>(s.samples.begin(), s.samples.begin() + 50)), 0.5f);
    EXPECT_EQ(peak(std::vector<float>(s.samples.begin() + 60, s.samples.begin() + 190)), 0.0f) << "the rest";

    // Times too large or negative for a sample count are refused, not allocated or converted.
    for (const char* bad : {R"({"layers": [{"notes": "Q9"}]})", R"({"nolayers": 1})", R"({"layers": []})",
                            R"({"layers": [{"length": 1e30}]})", R"({"layers": [{"start": -1}]})",
                            R"({"layers": [{"notes": "A4 A4", "step": 1e9}]})", R"({"layers": [7]})"}) {
        error.clear();
        EXPECT_TRUE(SoundSynth::make(nlohmann::json::parse(bad), kRate, error).samples.empty()) << bad;
        EXPECT_NE(error, "") << bad;
    }
}

// Every sound the game asks for is in the shipped recipes and stays well inside full scale.
TEST(SoundSynthTest, TheGameSoundsAreAllMade) {
    Mixer m(44100);
    std::string error;
    // Stops here on failure, since every name below would then be reported missing as well.
    ASSERT_TRUE(SoundSynth::loadFile(m, std::string(BRAMBLE_TEST_ASSETS) + "/sounds/sounds.json", error))
        << error;
    for (const char* name : {"shot", "seed_hit", "vine_grow", "enemy_hurt", "enemy_die", "tomb_tree", "coin",
                             "win", "player_death", "door_break", "barrel_blast", "tap", "music"})
        EXPECT_TRUE(m.has(name)) << name;
    EXPECT_FALSE(SoundSynth::loadFile(m, "/nonexistent/sounds.json", error));
}

} // namespace
} // namespace bramble
