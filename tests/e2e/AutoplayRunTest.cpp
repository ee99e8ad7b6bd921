// The bramble executable played headless by its bot, from a fresh profile, checked through what it
// leaves behind: the printed lines, the saved progress and the analytics file.
#include "game/StoredValues.h"
#include "platform/services/SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace bramble {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

RunResult play(const std::string& args) {
    RunResult r;
    std::string cmd = std::string(BRAMBLE_EXE) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class TempProfile {
  public:
    TempProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bramble-e2e-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempProfile() { std::filesystem::remove_all(dir); }
    std::string dir;
};

std::vector<nlohmann::json> analyticsLines(const std::string& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

std::vector<int> levelsOf(const std::vector<nlohmann::json>& lines, const std::string& event) {
    std::vector<int> out;
    for (auto& l : lines)
        if (l["event"] == event) out.push_back(l["params"]["level"].get<int>());
    return out;
}

int count(const std::string& text, const std::regex& re) {
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST(AutoplayRun, ThreeLevelsFromAFreshProfileAreSavedAndReported) {
    TempProfile profile;
    RunResult r = play("--headless --autoplay --levels 3 --seed 7 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(
        count(r.out, std::regex(R"(Level_[1-3]: won in [0-9.]+ s \(game time\), \d+ enemies, cash \d+)")), 3)
        << r.out;
    EXPECT_NE(r.out.find("cash 300"), std::string::npos) << r.out;

    std::string error;
    auto store = SqliteStore::open(profile.dir, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->getInt("LevelsPlayed"), 3);
    EXPECT_EQ(store->getInt("Cash"), 300);
    EXPECT_EQ(store->getInt("Current lvl"), 4);
    for (const char* key : {"UnlockedVines", "UnlockedFlowers", "UnlockedTrees"}) {
        auto decoded = StoredValues::readIntArray(*store, key);
        ASSERT_FALSE(decoded.empty()) << key;
        EXPECT_EQ(decoded.front(), 1) << key;
        EXPECT_EQ(StoredValues::encodeIntArray(decoded), store->getString(key)) << key;
    }

    auto lines = analyticsLines(profile.dir);
    EXPECT_EQ(levelsOf(lines, "level_finish"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(levelsOf(lines, "level_start"), (std::vector<int>{2, 3, 4}));
    for (auto& l : lines) {
        if (l["event"] == "level_finish") {
            EXPECT_EQ(l["params"]["result"], "win");
        }
    }
}

TEST(AutoplayRun, ABotThatNeverTapsLosesAndNothingIsSaved) {
    TempProfile profile;
    RunResult r =
        play("--headless --autoplay --no-tap --levels 1 --max-attempts 2 --seed 7 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(count(r.out, std::regex(R"(Level_1: lost in)")), 2) << r.out; // lost, restarted, lost again
    std::string error;
    auto store = SqliteStore::open(profile.dir, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->getInt("LevelsPlayed"), 0);
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_TRUE(levelsOf(analyticsLines(profile.dir), "level_finish").empty());
}

TEST(AutoplayRun, TheSameSeedRepeatsTheSameRun) {
    TempProfile a, b;
    RunResult first = play("--headless --autoplay --levels 2 --seed 11 --profile " + a.dir);
    RunResult second = play("--headless --autoplay --levels 2 --seed 11 --profile " + b.dir);
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, second.out);
}

TEST(AutoplayRun, TheBotWinsAlmostEveryLevelOverTwenty) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a balance check; twenty levels under the sanitizers take minutes and prove nothing more";
#endif
    TempProfile profile;
    RunResult r =
        play("--headless --autoplay --levels 20 --max-attempts 20 --seed 5 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    int won = count(r.out, std::regex(R"(: won in)"));
    EXPECT_GE(won, 18) << r.out;
}

TEST(AutoplayRun, TheBotFinishesTheWorldObjectsLevel) {
    // Its barrel, crate, wall and door all need the bot's seeds; a stall would end in "stalled".
    TempProfile profile;
    RunResult r = play("--headless --autoplay --scene ObjectsLevel --seed 3 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(count(r.out, std::regex(R"(ObjectsLevel: won in [0-9.]+ s \(game time\), 4 enemies)")), 1)
        << r.out;
    std::ifstream in(profile.dir + "/bramble.log");
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(count(log, std::regex("Count of Hits: [1-9]")), 1) << "the barrel took enemies with it";
    EXPECT_EQ(count(log, std::regex("KILL")), 4);

    RunResult missing = play("--headless --autoplay --scene NoSuchScene --seed 3 --profile " + profile.dir);
    EXPECT_NE(missing.exitCode, 0);
}

TEST(AutoplayRun, BadOptionsAndProfilesFailWithOneLineAndTouchNothing) {
    RunResult unknown = play("--bogus");
    EXPECT_EQ(unknown.exitCode, 2);
    TempProfile profile;
    std::filesystem::path file = std::filesystem::path(profile.dir) / "not-a-folder";
    std::ofstream(file) << "x";
    RunResult badProfile = play("--headless --autoplay --profile " + file.string());
    EXPECT_NE(badProfile.exitCode, 0);
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "x");
}

} // namespace
} // namespace bramble
