#include "game/ProgressKeys.h"

namespace bramble {

std::span<const KeyKind> progressKeyKinds() {
    static constexpr KeyKind kinds[] = {
        {"Current lvl", "int"},      {"LevelsPlayed", "int"},    {"UnlockedVines", "text"},
        {"UnlockedFlowers", "text"}, {"UnlockedTrees", "text"},  {"Cash", "int"},
        {"ActiveVine", "int"},       {"ActiveFlower", "int"},    {"ActiveTomb", "int"},
        {"BonusID", "int"},          {"BonusProgress", "float"}, {"HPScaleMult", "int"},
        {"BonusActivated", "int"},   {"Sound", "int"},           {"Vibration", "int"},
    };
    return kinds;
}

} // namespace bramble
