#pragma once
#include "platform/core/EdgeInsets.h"
#include "platform/services/CollectorUrl.h"
#include "platform/services/TestAdConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

// What the player or a script asked for on the command line.
struct CommandLine {
    // Bounds of --levels and --max-attempts: a run's cash (100 a level) stays far inside 32 bits.
    static constexpr int kMaxLevels = 1000000;
    static constexpr int kMaxAttempts = 10000000;
    static constexpr int kMaxStatsEvery = 1000;

    bool headless = false;
    bool autoplay = false;
    int levels = 1;
    std::optional<uint64_t> seed;
    std::string profileDir;    // empty: the default profile folder
    std::string screenshotDir; // empty: no screenshots
    std::string assetDir;      // empty: the build's asset folder
    bool fresh = false;        // empty progress in a temporary profile
    bool dumpProgress = false;
    bool resetProgress = false;
    bool help = false;
    int maxAttempts = 0;  // 0: three times the levels asked for, plus five
    bool noTap = false;   // the bot never taps at enemies (a losing run, for tests)
    std::string navtrace; // trace the walkers of this scene's first stage (NavTrace) and exit
    std::string scene;    // with the bot: play this scene, after the boot scene, in place of the saved level
    bool adsOff = false;  // no ad network at all
    TestAdConfig ads;     // the built-in test network's fill, latency and faults
    // The bot buys a random pick and puts it to use when it can pay for one.
    bool botShops = false;
    std::string botSkill = "perfect"; // the kind of player the bot plays as (assets/data/BotSkills.json)
    // Per-stage frame times and draw calls: printed at each stage's end, shown in a window's corner.
    // Headless it draws every frame (offscreen) so that the draw calls are real.
    bool stats = false;
    int statsEvery = 1; // headless: only every Nth frame is drawn and measured
    // Headless: draw the level's first frame offscreen, say on stderr how long after start it was, exit.
    bool timeStart = false;
    bool verbose = false;               // every log line on stderr, not only warnings and errors
    int level = 0;                      // 1..: start at this level; the saved level changes only if it is won
    int width = 540, height = 960;      // the window (or the offscreen pictures), in window pixels
    std::optional<EdgeInsets> safeArea; // insets to try in place of the device's (none on a desktop)
    // Where analytics events are delivered: --analytics-url, else the build's BRAMBLE_ANALYTICS_URL.
    std::optional<CollectorUrl> analyticsUrl; // none: nothing leaves the device

    // Returns the parsed line, or an error message naming the bad argument.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};

} // namespace bramble
