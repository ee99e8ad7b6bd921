#include "BotSkill.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace bramble {

const std::array<BotSkill::Field, 9>& BotSkill::fields() {
    static const std::array<Field, 9> f{{
        {"reactionMean", &BotSkill::reactionMean, 0, 5,
         "mean seconds from a target showing to the first tap at it"},
        {"reactionSd", &BotSkill::reactionSd, 0, 2, "spread (standard deviation) of that, in seconds"},
        {"aimErrorSd", &BotSkill::aimErrorSd, 0, 0.5f,
         "a tap's miss on each axis (σ), as a fraction of the screen's width"},
        {"tapsPerSecond", &BotSkill::tapsPerSecond, 0.2f, 5, "most taps a second (the gun allows five)"},
        {"lead", &BotSkill::lead, 0, 1,
         "share of a walker's way during the seed's flight that the aim allows for"},
        {"barrelUse", &BotSkill::barrelUse, 0, 1, "chance of shooting a barrel that an enemy stands by"},
        {"trapUse", &BotSkill::trapUse, 0, 1,
         "chance of springing a ceiling grabber or a plant monster an enemy nears"},
        {"crateUse", &BotSkill::crateUse, 0, 1, "chance of noticing a crate of coins"},
        {"readsHints", &BotSkill::readsHints, 0, 1,
         "chance of reading an object's hint while hints show (and then using it)"},
    }};
    return f;
}

std::optional<std::map<std::string, BotSkill>> BotSkill::parse(const std::string& text,
                                                               const std::string& file, std::string& error) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("skills") || !json["skills"].is_object()) {
        error = file + ": not a JSON object with \"skills\"";
        return std::nullopt;
    }
    std::map<std::string, BotSkill> out;
    for (auto& [name, values] : json["skills"].items()) {
        std::string where = file + ": skill \"" + name + "\"";
        if (!values.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        BotSkill s;
        s.name = name;
        for (const Field& f : fields()) {
            auto v = values.find(f.name);
            if (v == values.end() || !v->is_number()) {
                error = where + ": " + f.name + " needs a number";
                return std::nullopt;
            }
            float x = v->get<float>();
            if (!(x >= f.min && x <= f.max)) {
                char range[64];
                std::snprintf(range, sizeof range, "from %g to %g", double(f.min), double(f.max));
                error = where + ": " + f.name + " must be " + range + ", not " + v->dump();
                return std::nullopt;
            }
            s.*f.member = x;
        }
        for (auto& [key, value] : values.items()) {
            bool known = false;
            for (const Field& f : fields())
                known = known || key == f.name;
            if (!known && key != "note") {
                error = where + ": unknown setting \"" + key + "\"";
                return std::nullopt;
            }
        }
        out[name] = s;
    }
    return out;
}

std::optional<BotSkill> BotSkill::load(const std::string& path, const std::string& name, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + " can't be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto all = parse(text.str(), path, error);
    if (!all) return std::nullopt;
    auto it = all->find(name);
    if (it == all->end()) {
        error = path + " has no skill \"" + name + "\"";
        return std::nullopt;
    }
    return it->second;
}

std::string BotSkill::table(const std::map<std::string, BotSkill>& skills) {
    // The skills from best to worst, as a reader compares them; any others after.
    std::vector<const BotSkill*> order;
    for (const char* n : {"perfect", "good", "casual", "novice"})
        if (auto it = skills.find(n); it != skills.end()) order.push_back(&it->second);
    for (auto& [n, s] : skills)
        if (n != "perfect" && n != "good" && n != "casual" && n != "novice") order.push_back(&s);
    std::string out = "| setting | meaning | range |";
    std::string rule = "|---|---|---|";
    for (auto* s : order)
        out += " " + s->name + " |", rule += "---|";
    out += "\n" + rule + "\n";
    for (const Field& f : fields()) {
        char cell[64];
        std::snprintf(cell, sizeof cell, "%g to %g", double(f.min), double(f.max));
        out += std::string("| ") + f.name + " | " + f.meaning + " | " + cell + " |";
        for (auto* s : order) {
            std::snprintf(cell, sizeof cell, "%g", double(s->*f.member));
            out += std::string(" ") + cell + " |";
        }
        out += "\n";
    }
    return out;
}

} // namespace bramble
