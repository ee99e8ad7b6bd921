/*
 * Turns the test network's settings text into config values. One table ties each key to a float
 * member and its upper limit; apply() looks names up there and keys() lists them, so a new row is
 * at once accepted and named in the messages. The two countdown fields have no row, so text can't
 * set them.
 */
#include "platform/services/TestAdConfig.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace bramble {

namespace {

struct Key {
    const char* name;
    float TestAdConfig::*field;
    float max; // probabilities go to 1
};

const std::vector<Key>& table() {
    static const std::vector<Key> keys = {
        {"fill", &TestAdConfig::fill, 1},
        {"latency", &TestAdConfig::latency, 600},
        {"display-fail", &TestAdConfig::displayFail, 1},
        {"no-close", &TestAdConfig::noClose, 1},
        {"no-reward", &TestAdConfig::noReward, 1},
        {"late-reward", &TestAdConfig::lateReward, 1},
        {"double-reward", &TestAdConfig::doubleReward, 1},
    };
    return keys;
}

} // namespace

bool TestAdConfig::apply(std::string_view text, std::string& error) {
    if (text.empty()) {
        error = "expected KEY=VALUE pairs separated by commas (keys: " + keys() + ")";
        return false;
    }
    TestAdConfig next = *this; // all or nothing
    size_t start = 0;
    // The `<=` lets a trailing comma yield one last empty pair, so "fill=1," is refused. With no
    // comma left, end is the text's size and start becomes size + 1, which stops the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            error = "\"" + std::string(pair) + "\" is not KEY=VALUE";
            return false;
        }
        std::string_view name = pair.substr(0, eq), value = pair.substr(eq + 1);
        const Key* key = nullptr;
        for (const Key& k : table())
            if (name == k.name) key = &k;
        if (!key) {
            error = "unknown key \"" + std::string(name) + "\" (keys: " + keys() + ")";
            return false;
        }
        float v = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // from_chars() stops at the first character it can't use: "0.5s" parses but leaves p short
        // of the end. It also reads "inf" and "nan", hence the finite check.
        if (ec != std::errc() || p != value.data() + value.size() || !std::isfinite(v)) {
            error = std::string(name) + " needs a number, not \"" + std::string(value) + "\"";
            return false;
        }
        if (v < 0 || v > key->max) {
            // The limit is spelled out for the table's two values, 1 and 600; a row with another
            // limit needs its text here.
            error = std::string(name) + " must lie between 0 and " + (key->max == 1 ? "1" : "600") +
                    ", not " + std::string(value);
            return false;
        }
        // A key given twice keeps its last value.
        next.*(key->field) = v;
        start = end + 1;
    }
    *this = next;
    return true;
}

std::string TestAdConfig::keys() {
    std::string out;
    for (const Key& k : table())
        out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

} // namespace bramble
