#include "CommandLine.h"

#include <charconv>

namespace bramble {

namespace {
template <class T> bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            c.headless = true;
        else if (a == "--autoplay")
            c.autoplay = true;
        else if (a == "--fresh")
            c.fresh = true;
        else if (a == "--dump-progress")
            c.dumpProgress = true;
        else if (a == "--reset-progress")
            c.resetProgress = true;
        else if (a == "--no-tap")
            c.noTap = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--levels") {
            if (!value(v)) return std::nullopt;
            if (!number(v, c.levels) || c.levels < 1) {
                error = "--levels needs a whole number of at least 1, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--max-attempts") {
            if (!value(v)) return std::nullopt;
            if (!number(v, c.maxAttempts) || c.maxAttempts < 1) {
                error = "--max-attempts needs a whole number of at least 1, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            uint64_t s = 0;
            if (!number(v, s)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            c.seed = s;
        } else if (a == "--profile") {
            if (!value(c.profileDir)) return std::nullopt;
        } else if (a == "--screenshots") {
            if (!value(c.screenshotDir)) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            std::string why;
            if (v == "off")
                c.adsOff = true;
            else if (!c.ads.apply(v, why)) {
                error = "--ads: " + why;
                return std::nullopt;
            }
        } else if (a == "--assets") {
            if (!value(c.assetDir)) return std::nullopt;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    if (c.fresh && !c.profileDir.empty()) {
        error = "--fresh and --profile can't be used together";
        return std::nullopt;
    }
    return c;
}

std::string CommandLine::usage() {
    return R"(Usage: bramble [options]

Plays Bramble in a portrait window, from the saved progress.

Options:
  --headless            no window; with --autoplay, play on simulated time as fast as possible
  --autoplay            the built-in bot plays (taps at enemies, the start screen and the score board)
  --levels N            with --autoplay: stop after N levels have been won (default 1)
  --max-attempts N      with --autoplay: stop after N levels played, won or lost (default 3N + 5)
  --seed S              seed the game's random numbers; the same seed and options repeat a run exactly
  --profile DIR         keep the saved progress in DIR (default $XDG_DATA_HOME/bramble or ~/.local/share/bramble)
  --fresh               start from empty progress in a temporary profile
  --screenshots DIR     write a PNG at the first frame of every stage and at every level end
  --assets DIR          read the game's content from DIR
  --ads KEY=VALUE,...   how the built-in test ad network behaves: fill and the faults display-fail,
                        no-close, no-reward, late-reward, double-reward are chances from 0 to 1,
                        latency is seconds (default fill=1,latency=0.5); repeatable under --seed
  --ads off             no ad network at all: no advertisement is ever ready
  --dump-progress       print the stored progress as JSON and exit
  --reset-progress      empty the stored progress and exit
  --no-tap              with --autoplay: the bot never taps at enemies
  -h, --help            show this help
)";
}

} // namespace bramble
