// The executable killed at random moments while its bot plays, shops and watches unreliable ads:
// every restart must find the cash, the level counters, the bonus progress and the unlocked items of
// one moment, so no level is replayed after its pay or paid twice, no bonus step is lost and no pick
// is paid for without its item.
#include "game/StoredValues.h"
#include "platform/services/SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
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

constexpr int kLevels = 30; // the game's level list
constexpr int kPayPerLevel = 100;
constexpr int kPickPrice = 500;
constexpr int kBonusPlants = 4;     // the level interface's bonus plants
constexpr float kBonusStep = 0.21f; // per won level
constexpr float kBonusTolerance = 1e-4f;
constexpr int kProfileKills = 5;  // kills per player
constexpr size_t kSideBySide = 4; // players at once

// Starts a long autoplay run on `profile`, its output thrown away and its standard error kept in
// `errPath`; returns its process id.
pid_t startRun(const std::string& profile, int seed, const std::string& errPath) {
    std::vector<std::string> args{
        BRAMBLE_EXE,          "--headless", "--autoplay",
        "--levels",           "1000",       "--seed",
        std::to_string(seed), "--profile",  profile,
        "--bot-shops",        "--ads",      "fill=0.7,no-reward=0.3,double-reward=0.3"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, BRAMBLE_EXE, &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// What the coin boxes of a scene or template (its own and those of the templates it places) can add to
// a level's pay.
int boxCash(const fs::path& file) {
    static std::recursive_mutex guard; // players run side by side; the walk comes back in for templates
    std::lock_guard lock(guard);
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

// The stored progress a restart plays on.
struct Moment {
    int played = 0, cash = 0, items = 0, bonusID = 0;
    float bonus = 1;
};

Moment read(KeyValueStore& store) {
    Moment m;
    m.played = store.getInt("LevelsPlayed");
    m.cash = store.getInt("Cash");
    for (const char* key : {"UnlockedVines", "UnlockedFlowers", "UnlockedTrees"}) {
        auto list = StoredValues::readIntArray(store, key);
        m.items += std::max(1, int(std::count(list.begin(), list.end(), 1))); // item 0 comes free
    }
    m.bonusID = store.getInt("BonusID");
    // Before the first win the game starts each plant's progress afresh.
    m.bonus = m.played == 0 ? 1 : store.getFloat("BonusProgress");
    return m;
}

float stepped(float progress, int steps) {
    for (int i = 0; i < steps; ++i)
        progress = std::clamp(progress - kBonusStep, 0.0f, 1.0f);
    return progress;
}

// Whether the bonus progress went from `was` to `now` in the levels won between them: one step per
// level, or a new plant (offered at a level's start) stepped by at most as many levels.
enum class Bonus { Fine, StepLost, Torn };
Bonus bonusFollows(const Moment& was, const Moment& now) {
    int won = now.played - was.played;
    if (now.bonusID < was.bonusID) return Bonus::Torn;
    if (now.bonusID >= kBonusPlants) return Bonus::Fine; // every plant offered: nothing left to check
    if (now.bonusID == was.bonusID) {
        float expected = stepped(was.bonus, won);
        if (now.bonus > expected + kBonusTolerance) return Bonus::StepLost;
        return now.bonus < expected - kBonusTolerance ? Bonus::Torn : Bonus::Fine;
    }
    for (int steps = 0; steps <= won; ++steps)
        if (std::fabs(now.bonus - stepped(1, steps)) <= kBonusTolerance) return Bonus::Fine;
    return Bonus::Torn;
}

// Kills [first, last) of one player, on a fresh profile in `dir`; what it found goes into `tally`.
struct Tally {
    int torn = 0, paidTwice = 0, bonusLost = 0, wonInAll = 0;
};
void playAndKill(const std::string& dir, int first, int last, const std::vector<int>& afterMs, Tally& tally) {
    const std::string errPath = dir + ".stderr";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Moment was;
    for (int k = first; k < last; ++k) {
        pid_t pid = startRun(dir, k + 1, errPath);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs[size_t(k)]));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        std::string error;
        auto store = SqliteStore::open(dir, error);
        ASSERT_TRUE(store) << error;
        Moment now = read(*store);
        SCOPED_TRACE("kill " + std::to_string(k) + ", " + std::to_string(now.played) + " levels played");
        std::ifstream err(errPath);
        SCOPED_TRACE("the game's standard error:\n" + std::string(std::istreambuf_iterator<char>(err), {}));
        // Each level won since the last kill paid its 100 once, and its coin boxes at most once each;
        // each item unlocked since cost at most one pick's price (an ad's pick or a bonus plant none).
        int paidMost = 0;
        for (int won = was.played; won < now.played; ++won)
            paidMost += kPayPerLevel + boxCash(fs::path(BRAMBLE_TEST_ASSETS) / "scenes" /
                                               ("Level_" + std::to_string(won % kLevels + 1) + ".json"));
        int gained = now.cash - was.cash;
        bool oneMoment =
            now.played >= was.played && now.items >= was.items &&
            gained >= kPayPerLevel * (now.played - was.played) - kPickPrice * (now.items - was.items) &&
            store->getInt("HPScaleMult") == now.played / kLevels &&
            (!store->hasKey("Current lvl") || store->getInt("Current lvl") == now.played % kLevels + 1);
        Bonus bonus = bonusFollows(was, now);
        EXPECT_TRUE(oneMoment) << "cash " << was.cash << " -> " << now.cash << ", items " << was.items
                               << " -> " << now.items << ", Current lvl " << store->getInt("Current lvl")
                               << ", HPScaleMult " << store->getInt("HPScaleMult");
        EXPECT_LE(gained, paidMost) << "paid twice";
        EXPECT_EQ(bonus, Bonus::Fine) << "bonus " << was.bonus << " (plant " << was.bonusID << ") -> "
                                      << now.bonus << " (plant " << now.bonusID << ")";
        tally.torn += !oneMoment || bonus == Bonus::Torn;
        tally.paidTwice += gained > paidMost;
        tally.bonusLost += bonus == Bonus::StepLost;
        tally.wonInAll += now.played - was.played;
        was = now;
    }
    fs::remove_all(dir);
    fs::remove(errPath);
}

TEST(ProgressUnderKills, EveryRestartFindsTheCashAndCountersOfOneMoment) {
    std::string tmpl = (fs::temp_directory_path() / "bramble-kills-XXXXXX").string();
    const std::string dir = mkdtemp(tmpl.data());
    // BRAMBLE_KILLS=150 for the soak (ctest -L soak); the default keeps the suite quick.
    const char* env = std::getenv("BRAMBLE_KILLS");
    const int kills = env ? std::atoi(env) : 8;
    std::mt19937 rng(2024);
    // A level takes the bot a fifth of a second or less: a kill in this span lands anywhere in one.
    std::uniform_int_distribution<int> draw(250, 1500);
    std::vector<int> afterMs;
    for (int k = 0; k < kills; ++k)
        afterMs.push_back(draw(rng));
    // A fresh player every few kills (the bot wins levels fast, and the bonus plants run out); the
    // players play side by side, each on its own profile, as the wait is for the clock, not the machine.
    std::vector<Tally> tallies(size_t((kills + kProfileKills - 1) / kProfileKills));
    std::atomic<size_t> next{0};
    auto players = [&] {
        for (size_t p; (p = next++) < tallies.size();) {
            int first = int(p) * kProfileKills, last = std::min(kills, first + kProfileKills);
            playAndKill(dir + "/player" + std::to_string(p), first, last, afterMs, tallies[p]);
        }
    };
    std::vector<std::thread> side;
    for (size_t i = 0; i < std::min<size_t>(kSideBySide, tallies.size()); ++i)
        side.emplace_back(players);
    for (auto& t : side)
        t.join();
    Tally all;
    for (const Tally& t : tallies) {
        all.torn += t.torn;
        all.paidTwice += t.paidTwice;
        all.bonusLost += t.bonusLost;
        all.wonInAll += t.wonInAll;
    }
    std::printf("%d kills: %d levels won, %d torn, %d paid twice, %d bonus steps lost\n", kills, all.wonInAll,
                all.torn, all.paidTwice, all.bonusLost);
    RecordProperty("levels won over the kills", all.wonInAll);
    fs::remove_all(dir);
}

} // namespace
} // namespace bramble
