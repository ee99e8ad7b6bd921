// The executable killed at random moments while its bot plays: every restart must find the cash and
// the level counters of one moment, so no level is replayed after its pay or paid twice.
#include "platform/services/SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bramble {
namespace {

namespace fs = std::filesystem;

constexpr int kLevels = 10; // the game's level list
constexpr int kPayPerLevel = 100;

// Starts a long autoplay run on `profile` with its output thrown away; returns its process id.
pid_t startRun(const std::string& profile, int seed) {
    std::vector<std::string> args{BRAMBLE_EXE, "--headless",         "--autoplay", "--levels", "1000",
                                  "--seed",    std::to_string(seed), "--profile",  profile};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, BRAMBLE_EXE, &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// What the coin boxes of a scene or template (its own and those of the templates it places) can add to
// a level's pay.
int boxCash(const fs::path& file) {
    static std::map<fs::path, int> known;
    if (auto it = known.find(file); it != known.end()) return it->second;
    std::ifstream in(file);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    int cash = 0;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.contains("template") && j["template"].is_string())
                cash += boxCash(fs::path(BRAMBLE_TEST_ASSETS) / "templates" /
                                (j["template"].get<std::string>() + ".json"));
            if (j.value("type", "") == "CoinBox")
                cash += j.contains("fields") ? j["fields"].value("reward", 50) : 50;
        }
        if (j.is_structured())
            for (auto& v : j)
                walk(v);
    };
    walk(doc);
    return known[file] = cash;
}

TEST(ProgressUnderKills, EveryRestartFindsTheCashAndCountersOfOneMoment) {
    std::string tmpl = (fs::temp_directory_path() / "bramble-kills-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    // BRAMBLE_KILLS=100 for a longer soak; the default keeps the suite quick.
    const char* env = std::getenv("BRAMBLE_KILLS");
    const int kills = env ? std::atoi(env) : 8;
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> afterMs(300, 4000);
    int lastPlayed = 0, lastCash = 0;
    for (int k = 0; k < kills; ++k) {
        pid_t pid = startRun(dir, k + 1);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        std::string error;
        auto store = SqliteStore::open(dir, error);
        ASSERT_TRUE(store) << error;
        int played = store->getInt("LevelsPlayed");
        SCOPED_TRACE("kill " + std::to_string(k) + ", " + std::to_string(played) + " levels played");
        // Each level won since the last kill paid its 100 once, and its coin boxes at most once each.
        int paidMost = 0;
        for (int won = lastPlayed; won < played; ++won)
            paidMost += kPayPerLevel + boxCash(fs::path(BRAMBLE_TEST_ASSETS) / "scenes" /
                                               ("Level_" + std::to_string(won % kLevels + 1) + ".json"));
        int cash = store->getInt("Cash");
        EXPECT_GE(cash - lastCash, kPayPerLevel * (played - lastPlayed));
        EXPECT_LE(cash - lastCash, paidMost);
        lastCash = cash;
        if (store->hasKey("Current lvl")) {
            EXPECT_EQ(store->getInt("Current lvl"), played % kLevels + 1);
        }
        EXPECT_EQ(store->getInt("HPScaleMult"), played / kLevels);
        EXPECT_GE(played, lastPlayed);
        lastPlayed = played;
    }
    RecordProperty("levels won over the kills", lastPlayed);
    fs::remove_all(dir);
}

} // namespace
} // namespace bramble
