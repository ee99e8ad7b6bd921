#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>

namespace bramble {

// How well one kind of player plays: the settings of a simulated person, read from
// assets/data/BotSkills.json. "perfect" is the bot at its best (no delay, no error, every object).
struct BotSkill {
    std::string name;
    float reactionMean = 0; // seconds from an enemy (or object) showing to the first tap at it
    float reactionSd = 0;
    float aimErrorSd = 0;    // a tap's miss, each axis, as a fraction of the screen's width
    float tapsPerSecond = 5; // at most, however many targets there are
    float lead = 1;          // how much of a walker's way during the seed's flight the aim allows for
    float barrelUse = 1;     // chance of shooting a barrel an enemy stands by
    float trapUse = 1;       // chance of springing a ceiling grabber or a plant monster
    float crateUse = 1;      // chance of seeing a crate of coins at all
    float readsHints = 1;    // chance of reading a shown hint (and then using its object)

    // Every number setting, declared once: the loader, the tests and docs/bots.md read this.
    struct Field {
        const char* name;
        float BotSkill::*member;
        float min, max;
        const char* meaning;
    };
    static const std::array<Field, 9>& fields();

    // "good" from the file's skills; an error naming the file, the skill and the field otherwise.
    static std::optional<BotSkill> load(const std::string& path, const std::string& name, std::string& error);
    // Every skill of a file's text, by name.
    static std::optional<std::map<std::string, BotSkill>> parse(const std::string& text,
                                                                const std::string& file, std::string& error);
    // docs/bots.md's table of the skills, from the declaration and the file.
    static std::string table(const std::map<std::string, BotSkill>& skills);
};

} // namespace bramble
