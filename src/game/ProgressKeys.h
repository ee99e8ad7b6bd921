#pragma once
#include "platform/services/KeyValueStore.h"

#include <span>
#include <vector>

namespace bramble {

// How far the bonus progress goes down per won level (1, 0.79, ... 0.16, 0).
constexpr float kBonusProgressStep = 0.21f;

// The player's progress as the thirteen stored keys hold it (docs/progress.md). GameSession and
// LevelManager keep these values in their fields during play; this is the one place that reads and
// writes the keys, and that says what a win makes of them.
struct Progress {
    int currentLevel = 0; // "Current lvl"
    int levelsPlayed = 0; // "LevelsPlayed"
    std::vector<int> unlockedVines, unlockedFlowers, unlockedTrees;
    int cash = 0; // "Cash"
    int vineID = 0, flowerID = 0, tombTreeID = 0;
    int bonusID = 0;
    float bonusProgress = 0;
    int hpScaleMult = 0;
    bool bonusActivated = false; // read, never written by the game

    // A missing key gives 0, 0.0 or an empty list; a corrupt int list an empty one (and an error).
    static Progress read(const KeyValueStore& store);
    // Every key but "BonusActivated". The store still has to be written to the device.
    void write(KeyValueStore& store) const;
};

// The progress after winning the level `before` plays, with `levels` levels in the list: the next
// level (wrapping round to level 1 with a tougher enemy step after the last), one more level played,
// the level's pay in the cash, and, when the level end steps it, the bonus progress one step lower.
Progress afterWin(Progress before, int levels, int pay, bool bonusStep);

// The kind of every key the game keeps in the store, declared once (docs/progress.md). The app hands
// it to the device store, which reads a key held as another kind as corrupt instead of as 0.
std::span<const KeyKind> progressKeyKinds();

} // namespace bramble
