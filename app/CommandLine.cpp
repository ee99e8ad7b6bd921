#include "CommandLine.h"

#include <charconv>
#include <filesystem>
#include <set>

namespace bramble {

namespace {
template <class T> bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// "390x844": two whole numbers from 1 to 16384.
bool windowSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    return x != std::string::npos && number(s.substr(0, x), w) && number(s.substr(x + 1), h) && w >= 1 &&
           h >= 1 && w <= 16384 && h <= 16384;
}

// "47,0,34,0": top, right, bottom, left, each from 0 to 4096.
bool insets(const std::string& s, EdgeInsets& out) {
    float v[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = i < 3 ? s.find(',', at) : s.size();
        if (end == std::string::npos || !number(s.substr(at, end - at), v[i]) || !(v[i] >= 0 && v[i] <= 4096))
            return false;
        at = end + 1;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string name = a == "-h" ? "--help" : a;
        if (!seen.insert(name).second) {
            error = name + " is given twice";
            return std::nullopt;
        }
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A folder option: an empty value would silently mean the current folder.
        auto folder = [&](std::string& out) {
            if (!value(out)) return false;
            if (out.empty()) error = a + " needs a folder, not an empty text";
            return !out.empty();
        };
        auto count = [&](int& out, int most) {
            std::string v;
            if (!value(v)) return false;
            if (!number(v, out) || out < 1 || out > most) {
                error = a + " needs a whole number from 1 to " + std::to_string(most) + ", not \"" + v + "\"";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless")
            c.headless = true;
        else if (a == "--autoplay")
            c.autoplay = true;
        else if (a == "--fresh")
            c.fresh = true;
        else if (a == "--time-start")
            c.timeStart = true;
        else if (a == "--dump-progress")
            c.dumpProgress = true;
        else if (a == "--reset-progress")
            c.resetProgress = true;
        else if (a == "--no-tap")
            c.noTap = true;
        else if (a == "--bot-shops")
            c.botShops = true;
        else if (a == "--stats")
            c.stats = true;
        else if (a == "--verbose")
            c.verbose = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--levels") {
            if (!count(c.levels, kMaxLevels)) return std::nullopt;
        } else if (a == "--level") {
            if (!count(c.level, kMaxLevels)) return std::nullopt;
        } else if (a == "--stats-every") {
            if (!count(c.statsEvery, kMaxStatsEvery)) return std::nullopt;
            c.stats = true;
        } else if (a == "--max-attempts") {
            if (!count(c.maxAttempts, kMaxAttempts)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            uint64_t s = 0;
            if (!number(v, s)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            c.seed = s;
        } else if (a == "--profile") {
            if (!folder(c.profileDir)) return std::nullopt;
        } else if (a == "--screenshots") {
            if (!folder(c.screenshotDir)) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            std::string why;
            if (v == "off")
                c.adsOff = true;
            else if (!c.ads.apply(v, why)) {
                error = "--ads: " + why;
                return std::nullopt;
            }
        } else if (a == "--analytics-url") {
            if (!value(v)) return std::nullopt;
            std::string why;
            c.analyticsUrl = CollectorUrl::parse(v, why);
            if (!c.analyticsUrl) {
                error = "--analytics-url: " + why;
                return std::nullopt;
            }
        } else if (a == "--assets") {
            if (!folder(c.assetDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(c.scene)) return std::nullopt;
        } else if (a == "--bot-skill") {
            if (!value(c.botSkill)) return std::nullopt;
            if (c.botSkill != "perfect" && c.botSkill != "good" && c.botSkill != "casual" &&
                c.botSkill != "novice") {
                error = "--bot-skill needs perfect, good, casual or novice, not \"" + c.botSkill + "\"";
                return std::nullopt;
            }
        } else if (a == "--navtrace") {
            if (!value(c.navtrace)) return std::nullopt;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            if (!windowSize(v, c.width, c.height)) {
                error =
                    "--window needs WIDTHxHEIGHT in pixels from 1 to 16384, like 390x844, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) return std::nullopt;
            EdgeInsets e;
            if (!insets(v, e)) {
                error = "--safe-area needs TOP,RIGHT,BOTTOM,LEFT in pixels from 0 to 4096, like 47,0,34,0, "
                        "not \"" +
                        v + "\"";
                return std::nullopt;
            }
            c.safeArea = e;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    if (!c.analyticsUrl && *BRAMBLE_ANALYTICS_URL) {
        std::string why;
        c.analyticsUrl = CollectorUrl::parse(BRAMBLE_ANALYTICS_URL, why);
        if (!c.analyticsUrl) {
            error = "the build's BRAMBLE_ANALYTICS_URL: " + why;
            return std::nullopt;
        }
    }
    if (c.fresh && !c.profileDir.empty()) {
        error = "--fresh and --profile can't be used together";
        return std::nullopt;
    }
    if (c.dumpProgress && c.resetProgress) {
        error = "--dump-progress and --reset-progress can't be used together";
        return std::nullopt;
    }
    if (!c.autoplay)
        for (const char* botOnly :
             {"--levels", "--max-attempts", "--no-tap", "--screenshots", "--bot-shops", "--bot-skill"})
            if (seen.count(botOnly)) {
                error = std::string(botOnly) + " only works with --autoplay";
                return std::nullopt;
            }
    if (c.level && !c.scene.empty()) {
        error = "--level and --scene can't be used together";
        return std::nullopt;
    }
    if (c.timeStart && (!c.headless || c.autoplay)) {
        error = "--time-start only works with --headless, without --autoplay";
        return std::nullopt;
    }
    if (!c.screenshotDir.empty()) {
        // The folder is made when the first picture is written; a file in the way is found now.
        namespace fs = std::filesystem;
        std::error_code ec;
        for (fs::path p = fs::absolute(c.screenshotDir, ec); !ec && !p.empty(); p = p.parent_path()) {
            if (fs::exists(p, ec) && !fs::is_directory(p, ec)) {
                error = "--screenshots " + c.screenshotDir + ": " + p.string() + " is a file, not a folder";
                return std::nullopt;
            }
            if (p == p.parent_path()) break;
        }
    }
    return c;
}

// The text is a raw string, so its line breaks and spacing are printed as typed. The limits and
// defaults in it are written by hand: a change to kMaxLevels, kMaxAttempts or a field's default
// must be repeated here.
std::string CommandLine::usage() {
    return R"(Usage: bramble [options]

Plays Bramble in a portrait window, from the saved progress.

Controls: a tap (a click) fires a seed where you point; the first tap starts the level. Escape (or a
phone's back button) pauses: resume, sound on/off, vibration on/off, quit. Leaving the window
during a stage pauses too.

Options:
  --headless            no window; with --autoplay, play on simulated time as fast as possible
  --autoplay            the built-in bot plays (taps at enemies, the start screen and the score board)
  --levels N            with --autoplay: stop after N levels have been won (default 1, at most 1000000)
  --level N             start at level N (a window or a headless run); the saved level changes only
                        when level N is won
  --scene NAME          play the scene NAME (a test level, or VineBench) in place of the saved level
  --max-attempts N      with --autoplay: stop after N levels played, won or lost (default 3N + 5,
                        at most 10000000)
  --seed S              seed the game's random numbers; the same seed and options repeat a run exactly
  --profile DIR         keep the saved progress in DIR (default $XDG_DATA_HOME/bramble or ~/.local/share/bramble)
  --fresh               start from empty progress in a temporary profile
  --screenshots DIR     with --autoplay: write a PNG at the first frame of every stage and at every level end
  --assets DIR          read the game's content from DIR
  --window WxH          the window's size in pixels (default 540x960; it can also be resized by
                        hand); headless, the size of the pictures
  --safe-area T,R,B,L   pretend the screen's edges are covered (a notch, a home bar) by this many
                        pixels: top, right, bottom, left; the interface keeps its controls inside
  --ads KEY=VALUE,...   how the built-in test ad network behaves: fill and the faults display-fail,
                        no-close, no-reward, late-reward, double-reward are chances from 0 to 1,
                        latency is seconds (default fill=1,latency=0.5); repeatable under --seed
  --ads off             no ad network at all: no advertisement is ever ready
  --stats               at each stage's end, print (to standard error) the stage's frame times (p50,
                        p99, max of the CPU time of a frame, drawing included) and its most draw
                        calls (scene and interface); a window (and screenshots) show them top left;
                        headless, every frame is drawn offscreen to count them
  --stats-every N       --stats, but headless only every Nth frame is drawn and measured (software
                        drawing is slow; the run plays the same)
  --navtrace SCENE      for tests: play SCENE's first stage on simulated time (no window, no
                        profile), print where its walkers stand every 0.5 s for 5 s, and exit
  --dump-progress       print the stored progress as JSON and exit
  --reset-progress      empty the stored progress and exit
  --no-tap              with --autoplay: the bot never taps at enemies
  --bot-shops           with --autoplay: after a won level the bot opens the shop, takes the free
                        pick of a rewarded advertisement when one is ready (else buys a random pick
                        once the cash pays for it), puts it to use and closes the shop
  --bot-skill SKILL      with --autoplay: play as a perfect (the default), good, casual or novice
                        player: reaction times, aim errors, tap rate and use of objects from
                        assets/data/BotSkills.json, drawn from the run's seed
  --time-start          with --headless: draw the saved level's first frame offscreen, print on
                        stderr how many milliseconds after the start it was finished, and exit
  --analytics-url URL   deliver the analytics events to the collector at URL (http:// or https://),
                        in place of the build's setting (by default none: events stay on the device)
  --verbose             print every log line on stderr (the log file always has them; without it
                        only warnings and errors)
  -h, --help            show this help
)";
}

} // namespace bramble
