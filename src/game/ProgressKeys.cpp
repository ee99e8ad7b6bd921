#include "game/ProgressKeys.h"

#include "game/StoredValues.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bramble {

Progress Progress::read(const KeyValueStore& store) {
    Progress p;
    p.currentLevel = store.getInt("Current lvl");
    p.levelsPlayed = store.getInt("LevelsPlayed");
    p.unlockedVines = StoredValues::readIntArray(store, "UnlockedVines");
    p.unlockedFlowers = StoredValues::readIntArray(store, "UnlockedFlowers");
    p.unlockedTrees = StoredValues::readIntArray(store, "UnlockedTrees");
    p.cash = store.getInt("Cash");
    p.vineID = store.getInt("ActiveVine");
    p.flowerID = store.getInt("ActiveFlower");
    p.tombTreeID = store.getInt("ActiveTomb");
    p.bonusID = store.getInt("BonusID");
    p.bonusProgress = store.getFloat("BonusProgress");
    p.hpScaleMult = store.getInt("HPScaleMult");
    p.bonusActivated = StoredValues::readBool(store, "BonusActivated");
    return p;
}

void Progress::write(KeyValueStore& store) const {
    store.setInt("Current lvl", currentLevel);
    store.setInt("LevelsPlayed", levelsPlayed);
    // A refused list is left as it was; the next save writes it again.
    StoredValues::writeIntArray(store, "UnlockedVines", unlockedVines);
    StoredValues::writeIntArray(store, "UnlockedFlowers", unlockedFlowers);
    StoredValues::writeIntArray(store, "UnlockedTrees", unlockedTrees);
    store.setInt("Cash", cash);
    store.setInt("ActiveVine", vineID);
    store.setInt("ActiveFlower", flowerID);
    store.setInt("ActiveTomb", tombTreeID);
    store.setInt("BonusID", bonusID);
    store.setFloat("BonusProgress", bonusProgress);
    store.setInt("HPScaleMult", hpScaleMult);
}

Progress afterWin(Progress p, int levels, int pay, bool bonusStep) {
    constexpr int kMax = std::numeric_limits<int>::max();
    if (p.levelsPlayed < kMax) p.levelsPlayed += 1;
    if (levels < 1) {
        p.currentLevel = 1; // no level list: stay on level 1 rather than divide by zero
    } else if (p.currentLevel >= 1 && p.currentLevel < levels) {
        p.currentLevel += 1;
    } else {
        // The last level, or a stored number outside the list (played as level 1): wrap around.
        p.hpScaleMult = p.levelsPlayed / levels;
        p.currentLevel = 1;
    }
    p.cash = int(std::clamp<int64_t>(int64_t(p.cash) + pay, std::numeric_limits<int>::min(), kMax));
    if (bonusStep) p.bonusProgress = std::clamp(p.bonusProgress - kBonusProgressStep, 0.0f, 1.0f);
    return p;
}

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
