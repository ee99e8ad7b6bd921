// The bramble executable played headless by its bot, from a fresh profile, checked through what it
// leaves behind: the printed lines, the saved progress and the analytics file.
#include "ads/AdSdkKey.h"
#include "game/StoredValues.h"
#include "platform/services/AnalyticsQueue.h"
#include "platform/services/SqliteStore.h"
#include "support/TinyHttpServer.h"

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bramble {
namespace {

struct RunResult {
    // Stays -1 when the process could not be started or ended without a normal exit, such as by a
    // signal, so a check for 0 fails in both cases.
    int exitCode = -1;
    std::string out;
    std::string err; // the game's standard error, unless `withErrors` put it in `out`
};

// What a failed check prints: both streams, so that a failure shows what the game said.
std::ostream& operator<<(std::ostream& os, const RunResult& r) {
    os << r.out;
    if (!r.err.empty()) os << "\n--- standard error ---\n" << r.err;
    return os;
}

// A file that can't be opened gives an empty text, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// With `withErrors` the output holds stderr too; otherwise stderr is kept apart in `err`.
RunResult play(const std::string& args, bool withErrors = false) {
    RunResult r;
    // mkstemp below writes the unique name over the X's in this very string, so afterwards errPath
    // is the path of a real file.
    std::string errPath = (std::filesystem::temp_directory_path() / "bramble-e2e-err-XXXXXX").string();
    int errFile = withErrors ? -1 : mkstemp(errPath.data());
    // Just the name is needed: the shell opens the file again through "2>", so this descriptor is
    // closed at once.
    if (errFile >= 0) close(errFile);
    // The arguments pass through the shell as they stand, so a caller that wants an empty or odd
    // argument to arrive must quote it itself. If the temporary file could not be made, stderr is
    // dropped and the run still goes ahead.
    std::string cmd = std::string(BRAMBLE_EXE) + " " + args +
                      (withErrors     ? " 2>&1"
                       : errFile >= 0 ? " 2>" + errPath
                                      : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    if (p) {
        std::array<char, 4096> buf;
        // fread gives 0 at the end of the output. Reading to the end before pclose keeps the child
        // from blocking on a full pipe while the test waits for it.
        while (size_t n = fread(buf.data(), 1, buf.size(), p))
            r.out.append(buf.data(), n);
        // pclose waits for the process and gives its wait status, not its exit code: an exit with
        // 2 becomes 2 only through WEXITSTATUS.
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // pclose has already waited for the command, so the file holds all it wrote to stderr.
    if (errFile >= 0) {
        r.err = readFile(errPath);
        std::filesystem::remove(errPath);
    }
    return r;
}

// Owns a fresh folder for one test and deletes it with all its contents on leaving the scope, also
// when an ASSERT returns early. Anything a test reads from the folder must be read while this
// object lives.
class TempProfile {
  public:
    TempProfile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bramble-e2e-XXXXXX").string();
        // mkdtemp fills in the X's in pattern itself, so on success pattern is the folder's path;
        // on failure dir is empty.
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempProfile() { std::filesystem::remove_all(dir); }
    std::string dir;
};

// One JSON value per line, kept in file order. A missing file gives an empty list, while a line
// that is not JSON throws and so fails the test.
std::vector<nlohmann::json> analyticsLines(const std::string& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

// Keeps the order and the duplicates, so comparing the result with a list also checks that no
// event came twice or out of turn. Each event of this name must carry a whole number in
// params.level.
std::vector<int> levelsOf(const std::vector<nlohmann::json>& lines, const std::string& event) {
    std::vector<int> out;
    for (auto& l : lines)
        if (l["event"] == event) out.push_back(l["params"]["level"].get<int>());
    return out;
}

// Counts matches that don't overlap; a default-made iterator marks the end.
int count(const std::string& text, const std::regex& re) {
    return int(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// Lines of bramble.log matching re, counting a run of repeats that the log wrote as "… (×N)".
int countLogged(const std::string& log, const std::regex& re) {
    static const std::regex repeats(R"(^\w+: … \(×(\d+)\)$)");
    std::istringstream in(log);
    int n = 0;
    bool lastMatched = false;
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (lastMatched && std::regex_match(line, m, repeats)) {
            n += std::stoi(m[1]) - 1;
            continue;
        }
        lastMatched = std::regex_search(line, re);
        n += lastMatched;
    }
    return n;
}

TEST(AutoplayRun, ThreeLevelsFromAFreshProfileAreSavedAndReported) {
    TempProfile profile;
    RunResult r = play("--headless --autoplay --levels 3 --seed 7 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(
        count(r.out, std::regex(R"(Level_[1-3]: won in [0-9.]+ s \(game time\), \d+ enemies, cash \d+)")), 3)
        << r;
    // 100 a win, and level 3's crate of coins holds 50.
    EXPECT_NE(r.out.find("cash 350"), std::string::npos) << r;

    std::string error;
    auto store = SqliteStore::open(profile.dir, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->getInt("LevelsPlayed"), 3);
    EXPECT_EQ(store->getInt("Cash"), 350);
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

// With a collector set, every event written to analytics.jsonl reaches it once, in order and whole;
// the last level's events leave at quit. The address's password is never written anywhere.
TEST(AutoplayRun, EveryReportedEventIsDeliveredToTheCollector) {
    testing::TinyHttpServer server;
    TempProfile profile;
    std::string url = "http://bot:hunter2@127.0.0.1:" + std::to_string(server.port()) + "/events";
    RunResult r = play("--headless --autoplay --levels 3 --seed 7 --analytics-url " + url + " --profile " +
                       profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    auto lines = analyticsLines(profile.dir);
    ASSERT_FALSE(lines.empty());
    std::vector<nlohmann::json> delivered;
    std::set<std::string> ids, sessions;
    for (auto& req : server.requests()) {
        auto body = nlohmann::json::parse(testing::TinyHttpServer::gunzip(req.body));
        for (auto& e : body["events"]) {
            delivered.push_back(e);
            ids.insert(e["id"].get<std::string>());
            sessions.insert(e["session"].get<std::string>());
            EXPECT_EQ(e["platform"], "desktop");
            EXPECT_EQ(e["build"], "1.0.0");
            EXPECT_EQ(e["device"].get<std::string>().size(), 32u);
        }
    }
    ASSERT_EQ(delivered.size(), lines.size()) << r;
    EXPECT_EQ(ids.size(), lines.size());
    EXPECT_EQ(sessions.size(), 1u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(delivered[i]["name"], lines[i]["event"]) << i;
        EXPECT_EQ(delivered[i]["params"], lines[i]["params"]) << i;
    }
    std::string log = readFile(profile.dir + "/bramble.log");
    EXPECT_NE(log.find("delivering events to http://127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("analytics: device " + delivered[0]["device"].get<std::string>() + ", session " +
                       delivered[0]["session"].get<std::string>()),
              std::string::npos)
        << log;
    EXPECT_EQ((r.out + r.err + log).find("hunter2"), std::string::npos);
}

// A bot that shops: after a won level it takes the free pick of a rewarded advertisement when one is
// ready, else buys a pick with a pick's price in hand, and puts it to use; what it says it won or
// bought is what the store holds, and only a bought pick costs cash. Half the loads fail, so that
// both kinds come up.
TEST(AutoplayRun, AShoppingBotBuysAPickAndPutsItToUse) {
    TempProfile profile;
    RunResult r = play("--headless --autoplay --bot-shops --levels 10 --seed 7 --ads fill=0.5 --profile " +
                       profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    // In order: each level's line with the cash after it, and each pick with the cash left.
    std::regex line(
        R"((Level_\d+: (won|lost) .*, cash (\d+))|)"
        R"((shop: (bought|won from an advertisement) tab (\d) item (\d+) and put it to use, cash (\d+)))");
    std::map<int, int> lastUsed; // tab: item
    std::vector<std::pair<int, int>> purchases;
    // finalCash follows the level lines alone, so the check against the store at the end needs a
    // level line, not a bought pick, to come last. Its -1 makes a run without a level line fail
    // there.
    int cash = 0, finalCash = -1, fromAds = 0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        // Groups 1 to 3 belong to a level line: the whole, the result and the cash. Groups 4 to 8
        // belong to a shop line: the whole, the kind, the tab, the item and the cash left. Exactly
        // one of the two sets is matched.
        if (m[1].matched) {
            cash = finalCash = std::stoi(m[3]);
            continue;
        }
        bool bought = m[5] == "bought";
        int tab = std::stoi(m[6]), item = std::stoi(m[7]);
        int price = bought ? 500 : 0;
        // With cash 700 after a level, a bought pick must print 200 and an advertisement's pick
        // 700. A second pick before the next level is measured from what the first one left.
        EXPECT_EQ(std::stoi(m[8]), cash - price) << m.str(); // the pick's price, once; the ad's is free
        cash -= price;
        fromAds += bought ? 0 : 1;
        purchases.push_back({tab, item});
        // A later pick in the same tab replaces the earlier one, as the store is checked for one
        // active item per tab.
        lastUsed[tab] = item;
    }
    EXPECT_GT(fromAds, 0) << r;
    // Together with the check above, this needs at least one pick of each kind.
    EXPECT_LT(fromAds, int(purchases.size())) << r;
    // Every ad pick asked for and watched is in the analytics.
    int watched = 0;
    // The event is tested first, so the parameters are looked into just for watched
    // advertisements.
    for (auto& l : analyticsLines(profile.dir))
        watched += l["event"] == "video_ads_watch" && l["params"]["placement"] == "get_item_in_store" &&
                   l["params"]["result"] == "success";
    EXPECT_GE(watched, fromAds);
    ASSERT_FALSE(purchases.empty()) << r;
    // The shop's own word for each: one "Purchase" in the log.
    std::ifstream log(profile.dir + "/bramble.log");
    // Counts the lines that end in "Purchase". The length is tested first because the unsigned
    // size() - 8 would wrap on a shorter line and compare would throw.
    int logged = 0;
    for (std::string l; std::getline(log, l);)
        logged += l.size() >= 8 && l.compare(l.size() - 8, 8, "Purchase") == 0 ? 1 : 0;
    EXPECT_EQ(logged, int(purchases.size()));

    std::string error;
    auto store = SqliteStore::open(profile.dir, error);
    ASSERT_TRUE(store) << error;
    // Both arrays are indexed by the tab number the bot prints, so their order must follow the
    // shop's tabs: 0 for vines, 1 for flowers, 2 for trees, whose active item is stored under
    // "ActiveTomb".
    const char* lists[3] = {"UnlockedVines", "UnlockedFlowers", "UnlockedTrees"};
    const char* active[3] = {"ActiveVine", "ActiveFlower", "ActiveTomb"};
    for (auto [tab, item] : purchases) {
        auto list = StoredValues::readIntArray(*store, lists[tab]);
        // Stops the test before the next line would read past the end of the list.
        ASSERT_LT(size_t(item), list.size()) << lists[tab];
        EXPECT_EQ(list[size_t(item)], 1) << lists[tab] << " " << item;
    }
    for (auto [tab, item] : lastUsed)
        EXPECT_EQ(store->getInt(active[tab]), item) << active[tab];
    EXPECT_EQ(store->getInt("Cash"), finalCash);
    EXPECT_EQ(store->getInt("LevelsPlayed"), 10);
}

// Losing is not an error: the run still exits with 0 once its two attempts are spent. The store
// exists afterwards but shows no level played and no cash.
TEST(AutoplayRun, ABotThatNeverTapsLosesAndNothingIsSaved) {
    TempProfile profile;
    RunResult r =
        play("--headless --autoplay --no-tap --levels 1 --max-attempts 2 --seed 7 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(count(r.out, std::regex(R"(Level_1: lost in)")), 2) << r; // lost, restarted, lost again
    std::string error;
    auto store = SqliteStore::open(profile.dir, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->getInt("LevelsPlayed"), 0);
    EXPECT_EQ(store->getInt("Cash"), 0);
    EXPECT_TRUE(levelsOf(analyticsLines(profile.dir), "level_finish").empty());
}

TEST(AutoplayRun, TheSameSeedRepeatsTheSameRun) {
    // Each run has its own profile; sharing one would start the second run from the progress the
    // first had saved.
    TempProfile a, b;
    RunResult first = play("--headless --autoplay --levels 2 --seed 11 --profile " + a.dir);
    RunResult second = play("--headless --autoplay --levels 2 --seed 11 --profile " + b.dir);
    ASSERT_EQ(first.exitCode, 0);
    // The whole text must agree, the printed game times included, so nothing that varies with the
    // real clock may go to standard output in such a run.
    EXPECT_EQ(first.out, second.out);
}

// --stats draws frames offscreen to count the draw calls: the game must play exactly the same. Every
// tenth frame is drawn, as every frame in software takes half a minute and shows nothing more here.
TEST(AutoplayRun, StatsArePrintedPerStageAndChangeNothingInTheRun) {
    TempProfile a, b;
    RunResult plain = play("--headless --autoplay --levels 1 --seed 11 --profile " + a.dir);
    RunResult stats =
        play("--headless --autoplay --levels 1 --seed 11 --stats-every 10 --profile " + b.dir, true);
    ASSERT_EQ(stats.exitCode, 0) << stats.out;
    std::string report;
    std::smatch m;
    std::vector<std::string> stages;
    std::istringstream lines(stats.out);
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(
                line, m,
                std::regex(R"(stats (\S+ stage \d+): \d+ frames, p50 [\d.]+ ms, )"
                           R"(p99 [\d.]+ ms, max [\d.]+ ms, (\d+) draw calls \(interface (\d+)\))"))) {
            stages.push_back(m[1]);
            if (m[1].str().starts_with("Level_")) {
                EXPECT_GT(std::stoi(m[2]), std::stoi(m[3])) << line << ": the scene draws too";
                EXPECT_GT(std::stoi(m[3]), 0) << line;
            }
        } else if (line.find("s of real time") == std::string::npos && !line.starts_with("slowest frame") &&
                   !line.starts_with("tween pools grew"))
            report += line + "\n";
    }
    EXPECT_EQ(report, plain.out);
    for (const char* stage : {"Level_1 stage 1", "Level_1 stage 2"})
        EXPECT_NE(std::find(stages.begin(), stages.end(), stage), stages.end()) << stage << "\n" << stats.out;
}

// The perfect player is the bot as it always was; a novice plays otherwise, from the same seed, yet
// a first-time player is never stuck on the first level.
TEST(AutoplayRun, ANoviceFinishesTheFirstLevelAndThePerfectPlayerIsTheDefault) {
    TempProfile a, b, c;
    RunResult plain = play("--headless --autoplay --levels 2 --seed 3 --profile " + a.dir);
    RunResult perfect =
        play("--headless --autoplay --levels 2 --seed 3 --bot-skill perfect --profile " + b.dir);
    RunResult novice =
        play("--headless --autoplay --levels 2 --seed 3 --bot-skill novice --profile " + c.dir);
    ASSERT_EQ(plain.exitCode, 0) << plain;
    EXPECT_EQ(perfect.out, plain.out);
    EXPECT_NE(novice.out, plain.out);
    for (int seed : {1, 2, 4, 5}) {
        TempProfile profile;
        RunResult r = play("--headless --autoplay --levels 1 --max-attempts 5 --bot-skill novice --seed " +
                           std::to_string(seed) + " --profile " + profile.dir);
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(count(r.out, std::regex(R"(Level_1: won in)")), 1) << "seed " << seed << "\n" << r;
    }
}

TEST(AutoplayRun, TheBotWinsAlmostEveryLevelOverTwenty) {
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test at once, so the code below is still compiled but the long
    // run is not started.
    GTEST_SKIP() << "a balance check; twenty levels under the sanitizers take minutes and prove nothing more";
#endif
    TempProfile profile;
    RunResult r =
        play("--headless --autoplay --levels 20 --max-attempts 20 --seed 5 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    // Counts printed wins, so two of the twenty levels asked for may be missing as long as the run
    // itself exits with 0.
    int won = count(r.out, std::regex(R"(: won in)"));
    EXPECT_GE(won, 18) << r;
}

// Headless, the GL context is made on a worker thread, and timing the start waits for it only once
// the level is in: with no GL driver to load, a run that wants pictures still fails with the reason.
TEST(AutoplayRun, WithNoGlDriverARunThatWantsPicturesFailsWithTheReason) {
    TempProfile shots;
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so", 1); // what the game's children inherit
    for (const std::string& args : {std::string("--headless --time-start"),
                                    "--headless --autoplay --levels 1 --screenshots " + shots.dir}) {
        TempProfile profile;
        RunResult r = play(args + " --seed 3 --profile " + profile.dir, true);
        EXPECT_EQ(r.exitCode, 1) << args << "\n" << r;
        EXPECT_NE(r.out.find("bramble: no picture can be drawn: SDL window: "), std::string::npos)
            << args << "\n"
            << r;
        EXPECT_EQ(r.out.find("first frame drawn"), std::string::npos) << r;
        EXPECT_EQ(r.out.find("Level_1:"), std::string::npos) << r;
    }
    unsetenv("SDL_VIDEO_EGL_DRIVER");
}

// A scene name becomes a picture's file name: one that climbs out of the pictures' folder refuses the
// scene list, and nothing is written outside the folder.
TEST(AutoplayRun, ASceneNameCantTakeThePicturesOutOfTheirFolder) {
    namespace fs = std::filesystem;
    TempProfile work, profile;
    fs::copy(BRAMBLE_TEST_ASSETS, work.dir + "/assets", fs::copy_options::recursive);
    std::string list = work.dir + "/assets/scenes/scenes.json";
    nlohmann::json scenes = nlohmann::json::parse(readFile(list));
    scenes["scenes"].push_back({{"name", "../../escaped/x"}, {"path", "Level_1.json"}});
    std::ofstream(list) << scenes.dump();
    fs::create_directories(work.dir + "/a/escaped");
    RunResult r =
        play("--headless --autoplay --levels 1 --seed 3 --assets " + work.dir + "/assets --profile " +
                 profile.dir + " --scene ../../escaped/x --screenshots " + work.dir + "/a/b/shots",
             true);
    EXPECT_NE(r.exitCode, 0) << r;
    EXPECT_NE(r.out.find("the name \"../../escaped/x\" is not a plain name"), std::string::npos) << r;
    EXPECT_TRUE(fs::is_empty(work.dir + "/a/escaped")) << r;
}

// Pictures that can't be written (a full disk) fail a headless run, saying how many, and leave no
// cut file behind.
TEST(AutoplayRun, PicturesThatCantBeWrittenFailTheRunAndSayHowMany) {
    namespace fs = std::filesystem;
    TempProfile profile, shots;
    fs::create_symlink("/dev/full", shots.dir + "/Level_1-stage1.png");
    RunResult r = play("--headless --autoplay --levels 1 --seed 3 --profile " + profile.dir +
                           " --screenshots " + shots.dir,
                       true);
    EXPECT_EQ(r.exitCode, 4) << r;
    EXPECT_NE(r.out.find("Level_1-stage1.png: No space left on device"), std::string::npos) << r;
    EXPECT_NE(r.out.find("bramble: 1 picture could not be written"), std::string::npos) << r;
    EXPECT_FALSE(fs::exists(fs::symlink_status(shots.dir + "/Level_1-stage1.png"))) << r;
    int whole = 0;
    for (auto& entry : fs::directory_iterator(shots.dir))
        whole += entry.path().extension() == ".png" && fs::file_size(entry.path()) > 1000;
    EXPECT_GT(whole, 0) << "the other pictures are written";
}

// Wins and levels played per round of the level list, from the bot's lines in order.
struct Round {
    // played counts the losses too, so won is at most played.
    int won = 0, played = 0;
};
// Sorts the bot's lines into rounds by the wins before each line, not by the level's number, so a
// lost attempt counts in the round being played.
std::vector<Round> roundsOf(const std::string& out, int levels) {
    std::vector<Round> rounds;
    std::regex line(R"(Level_\d+: (won|lost) in)");
    int wins = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
        // With 10 levels, a loss after 9 wins gives 9 / 10 = 0, the first round. The tenth win is
        // also placed there, since wins grows only afterwards; the next line gives 10 / 10 = 1 and
        // opens the second round.
        size_t r = size_t(wins / levels);
        if (rounds.size() <= r) rounds.resize(r + 1);
        ++rounds[r].played;
        if ((*it)[1] == "won") ++rounds[r].won, ++wins;
    }
    return rounds;
}

// Long balance runs, under the "soak" label (-DBRAMBLE_SOAK=ON, ctest -L soak), not part of the usual run:
// the health step grows every round, and its cap must keep every round winnable.
TEST(Soak, FiftyLevelsAreAlmostAllWon) {
    // Setting the variable to any value, even an empty one, turns the run on.
    if (!std::getenv("BRAMBLE_SOAK"))
        GTEST_SKIP() << "set BRAMBLE_SOAK=1 (or -DBRAMBLE_SOAK=ON and ctest -L soak)";
    TempProfile profile;
    RunResult r =
        play("--headless --autoplay --levels 50 --max-attempts 50 --seed 21 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    int won = count(r.out, std::regex(R"(: won in)"));
    EXPECT_GE(won, 45) << r;
    // The number is recorded on a pass as well, so a slow drop can be seen before it reaches the
    // limit of 45.
    RecordProperty("won of 50", won);
    std::printf("won %d of 50\n", won);
}

TEST(Soak, ThreeHundredLevelsWinNinetyEightPercentAndNinetyAtEveryRound) {
    if (!std::getenv("BRAMBLE_SOAK"))
        GTEST_SKIP() << "set BRAMBLE_SOAK=1 (or -DBRAMBLE_SOAK=ON and ctest -L soak)";
    constexpr int kLevels = 30, kRounds = 10;
    TempProfile profile;
    RunResult r =
        play("--headless --autoplay --levels 300 --max-attempts 400 --seed 33 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    auto rounds = roundsOf(r.out, kLevels);
    ASSERT_GE(rounds.size(), size_t(kRounds)) << r;
    int won = 0, played = 0;
    for (size_t i = 0; i < kRounds; ++i) {
        std::printf("round %zu: won %d of %d\n", i + 1, rounds[i].won, rounds[i].played);
        EXPECT_GE(rounds[i].won * 10, rounds[i].played * 9) << "round " << i + 1;
        won += rounds[i].won;
        played += rounds[i].played;
    }
    EXPECT_GE(won * 100, played * 98) << won << " won of " << played << " played";
}

TEST(AutoplayRun, TheBotFinishesTheWorldObjectsLevel) {
    // Its barrel, crate, wall and door all need the bot's seeds, and so do its plant monster and ceiling
    // grabber; a stall would end in "stalled".
    TempProfile profile;
    RunResult r = play("--headless --autoplay --scene ObjectsLevel --seed 3 --profile " + profile.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(count(r.out, std::regex(R"(ObjectsLevel: won in [0-9.]+ s \(game time\), 6 enemies)")), 1) << r;
    std::ifstream in(profile.dir + "/bramble.log");
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(countLogged(log, std::regex("Count of Hits: [1-9]")), 1) << "the barrel took enemies with it";
    EXPECT_EQ(countLogged(log, std::regex("KILL")), 6);

    RunResult missing = play("--headless --autoplay --scene NoSuchScene --seed 3 --profile " + profile.dir);
    EXPECT_NE(missing.exitCode, 0);
}

TEST(AutoplayRun, BadOptionsAndProfilesFailWithOneLineAndTouchNothing) {
    RunResult unknown = play("--bogus");
    EXPECT_EQ(unknown.exitCode, 2);
    TempProfile profile;
    std::filesystem::path file = std::filesystem::path(profile.dir) / "not-a-folder";
    // The unnamed stream closes at the end of this statement, so the "x" is on disk before the
    // game starts.
    std::ofstream(file) << "x";
    RunResult badProfile = play("--headless --autoplay --profile " + file.string());
    EXPECT_NE(badProfile.exitCode, 0);
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    // The file given as a profile must be neither emptied nor replaced.
    EXPECT_EQ(content, "x");
}

TEST(AutoplayRun, OptionErrorsExitBeforeAnythingIsTouched) {
    TempProfile profile;
    std::filesystem::path file = std::filesystem::path(profile.dir) / "a-file";
    std::ofstream(file) << "x";
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"--profile \"\"", "--profile needs a folder, not an empty text"},
        {"--assets \"\"", "--assets needs a folder, not an empty text"},
        {"--headless --headless", "--headless is given twice"},
        {"--seed 1 --seed 2", "--seed is given twice"},
        {"--dump-progress --reset-progress", "--dump-progress and --reset-progress can't be used together"},
        {"--levels 2", "--levels only works with --autoplay"},
        {"--max-attempts 2", "--max-attempts only works with --autoplay"},
        {"--no-tap", "--no-tap only works with --autoplay"},
        {"--screenshots shots", "--screenshots only works with --autoplay"},
        {"--bot-skill novice", "--bot-skill only works with --autoplay"},
        {"--headless --autoplay --bot-skill expert", "--bot-skill needs perfect, good, casual or novice"},
        {"--headless --autoplay --levels 1000001", "--levels needs a whole number from 1 to 1000000"},
        {"--headless --autoplay --levels 0", "--levels needs a whole number from 1 to 1000000"},
        {"--headless --autoplay --stats-every 0", "--stats-every needs a whole number from 1 to 1000"},
        {"--window 390", "--window needs WIDTHxHEIGHT"},
        {"--window 0x844", "--window needs WIDTHxHEIGHT"},
        {"--window 390x844x2", "--window needs WIDTHxHEIGHT"},
        {"--safe-area 47,0,34", "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
        {"--safe-area 47,0,34,-1", "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
        {"--safe-area 47,0,34,0,", "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
        {"--headless --autoplay --screenshots " + file.string() + "/shots",
         file.string() + " is a file, not a folder"},
        {"--analytics-url ftp://bot:hunter2@127.0.0.1/events",
         "--analytics-url: the analytics collector must be an http:// or https:// address, not "
         "\"ftp://127.0.0.1/events\""},
        {"--analytics-url http:///events", "names no host"},
        {"--analytics-url", "--analytics-url needs a value"},
    };
    for (const auto& c : cases) {
        RunResult r = play(c.args, true);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(count(r.out, std::regex("\n")), 1) << c.args << ": " << r;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r;
        EXPECT_EQ(r.out.find("hunter2"), std::string::npos) << r;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(profile.dir), {}), 1); // only the file
}

TEST(AutoplayRun, DumpProgressShowsEveryStoredValueAndCreatesNothing) {
    TempProfile profile;
    std::string missing = profile.dir + "/nobody";
    RunResult none = play("--dump-progress --profile " + missing, true);
    EXPECT_NE(none.exitCode, 0);
    EXPECT_NE(none.out.find("there is no saved progress in " + missing), std::string::npos) << none;
    // Asking about a profile that doesn't exist must not create its folder.
    EXPECT_FALSE(std::filesystem::exists(missing));

    {
        // The block lets go of the store before the raw connection opens the same database. The
        // rows inserted there rely on the entries table the store has made.
        std::string error;
        auto store = SqliteStore::open(profile.dir, error);
        ASSERT_TRUE(store) << error;
        store->setInt("Cash", 7);
        ASSERT_TRUE(store->save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((profile.dir + "/" + SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
    // Three values that don't fit their stated types: a text with the byte FF, which no UTF-8 text
    // can hold, a number beyond a 32-bit int and a null float. A failed insert shows below as
    // missing entries.
    sqlite3_exec(db,
                 "INSERT INTO entries VALUES ('Name', 'text', CAST(X'42FF' AS TEXT)), ('BonusID', 'int', "
                 "99999999999), ('BonusProgress', 'float', NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    RunResult dump = play("--dump-progress --profile " + profile.dir);
    ASSERT_EQ(dump.exitCode, 0) << dump;
    // Parsing without exceptions gives a discarded value on bad JSON, so the failure can print the
    // dump.
    auto json = nlohmann::json::parse(dump.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << dump;
    EXPECT_EQ(json["Cash"], 7);
    // The bad byte is written out as a backslash and xFF, five plain characters with the B, so the
    // dump itself stays valid JSON.
    EXPECT_EQ(json["Name"]["stored"], "B\\xFF");
    EXPECT_EQ(json["Name"]["corrupt"], "a text that is not UTF-8");
    // The number is shown as text in full, neither clipped nor wrapped to the size of an int.
    EXPECT_EQ(json["BonusID"]["stored"], "99999999999");
    EXPECT_EQ(json["BonusProgress"]["stored"], "null");
}

// A store another process keeps locked: the run plays on, and ends non-zero, saying how many saves failed.
// A run holding the profile (here this test, as a second Bramble would) turns a second one away at
// once, untouched; a lock file left by a killed run holds nothing, since the lock is the OS's.
TEST(AutoplayRun, ASecondRunOnAProfileInUseIsTurnedAway) {
    TempProfile profile;
    std::string lockPath = profile.dir + "/bramble.lock";
    {
        std::ofstream(lockPath) << "999999\n"; // a killed run's
        RunResult stale = play("--headless --autoplay --levels 1 --seed 3 --profile " + profile.dir);
        EXPECT_EQ(stale.exitCode, 0) << stale;
    }
    int fd = open(lockPath.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    std::string pid = std::to_string(getpid()) + "\n";
    ASSERT_EQ(ftruncate(fd, 0), 0);
    ASSERT_EQ(pwrite(fd, pid.data(), pid.size(), 0), ssize_t(pid.size()));
    std::ifstream before(profile.dir + "/store.db", std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

    for (const char* args : {"--headless --autoplay --levels 1 --seed 3", "--reset-progress"}) {
        RunResult second = play(std::string(args) + " --profile " + profile.dir);
        EXPECT_EQ(second.exitCode, 1) << args << ": " << second;
        EXPECT_NE(second.err.find("the profile " + profile.dir + " is in use by another Bramble (pid " +
                                  std::to_string(getpid()) + ")"),
                  std::string::npos)
            << second;
    }
    RunResult dump = play("--dump-progress --profile " + profile.dir);
    EXPECT_EQ(dump.exitCode, 0) << "reading the progress needs no lock: " << dump;
    close(fd);
    std::ifstream after(profile.dir + "/store.db", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), stored);
}

// A store another process keeps locked: the run plays on, and ends non-zero, saying how many saves failed.
TEST(AutoplayRun, FailedSavesEndAHeadlessRunWithTheirCount) {
    TempProfile profile;
    {
        std::string error;
        // Opening the store once creates the database file, so that the connection below has
        // something to lock.
        ASSERT_TRUE(SqliteStore::open(profile.dir, error)) << error;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((profile.dir + "/" + SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
    // Readers may read (the game starts), no one else may write.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The write lock is held by this test's own connection for the whole run and released by the
    // COMMIT after the game has ended.
    RunResult r = play("--headless --autoplay --levels 1 --seed 7 --profile " + profile.dir, true);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Failed saves have an exit code of their own, apart from the 2 for bad options.
    EXPECT_EQ(r.exitCode, 3) << r;
    EXPECT_EQ(count(r.out, std::regex("could not be saved")), 1) << r; // logged once
    // One digit from 2 to 9: several saves must have been tried and counted, although the log
    // speaks of it once.
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(bramble: [2-9] saves of the progress in .* failed)")))
        << r;
}

// The ad SDK key reaches the network only: not the log, the analytics or any picture of a run that
// showed interstitials, the bonus offer's advertisement and the banner.
TEST(AdsRun, TheKeyIsNeverInTheLogTheAnalyticsOrAScreenshot) {
    TempProfile profile, shots;
    RunResult r = play("--headless --autoplay --levels 3 --seed 7 --ads latency=0 --profile " + profile.dir +
                       " --screenshots " + shots.dir);
    ASSERT_EQ(r.exitCode, 0) << r;
    // Makes sure that an advertisement did show; without one, the searches below would say little
    // about the ads.
    ASSERT_NE(r.out.find("ads: interstitial"), std::string::npos) << r;
    std::string key(adSdkKey());
    // The length is settled first, so the searches look for the whole key and its first 24
    // characters surely exist.
    ASSERT_EQ(key.size(), 86u);
    // Reads the raw bytes, as pictures may hold zero bytes and line ends that must not be changed.
    auto contents = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int pictures = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(shots.dir))
        if (entry.path().extension() == ".png") {
            ++pictures;
            EXPECT_EQ(contents(entry.path()).find(key), std::string::npos) << entry.path();
        }
    // With no picture found, the loop above would have passed without checking anything.
    EXPECT_GT(pictures, 0);
    for (const char* file : {"bramble.log", "analytics.jsonl"}) {
        std::string text = contents(std::filesystem::path(profile.dir) / file);
        // A missing file also reads as empty, and a search in it would prove nothing.
        EXPECT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find(key), std::string::npos) << file;
        EXPECT_EQ(text.find(key.substr(0, 24)), std::string::npos) << file << ": not even a part";
    }
    EXPECT_EQ(r.out.find(key), std::string::npos);
}

TEST(AdsRun, BadAdOptionsFailWithOneLineAndOffPlaysWithoutAds) {
    // A fill out of range, an unknown name, a negative latency, a value that is no number, and an
    // empty text.
    for (const char* bad : {"fill=2", "nonsense=1", "latency=-1", "display-fail=x", ""}) {
        // The single quotes make the shell pass the empty case on as an argument of its own
        // instead of dropping it.
        RunResult r = play(std::string("--headless --autoplay --ads '") + bad + "'", true);
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r;
        EXPECT_NE(r.out.find("--ads"), std::string::npos) << r;
    }
    TempProfile profile;
    RunResult off = play("--headless --autoplay --levels 3 --seed 7 --ads off --profile " + profile.dir);
    ASSERT_EQ(off.exitCode, 0) << off;
    // The same levels and seed with advertisements on must print "ads: interstitial" in the test
    // above, so the missing "ads:" here is due to the options.
    EXPECT_EQ(off.out.find("ads:"), std::string::npos) << "no advertisement ever shows";
}

} // namespace
} // namespace bramble
