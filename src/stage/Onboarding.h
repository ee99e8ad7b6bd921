#pragma once
#include "game/LevelManager.h"

namespace bramble {

// World objects show their onboarding hints in the first five levels a player plays. Without a
// level manager (a level opened on its own) the hints show.
inline bool showOnboardingHints() {
    LevelManager* lm = LevelManager::Instance.get();
    return !lm || lm->levelsPlayed <= 4;
}

} // namespace bramble
