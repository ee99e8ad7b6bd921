#pragma once
#include "platform/core/Handle.h"

namespace bramble {

class SceneObject;

// The onboarding rules of world objects: their hints show while few levels are done, their pointers
// a little longer. Without a level manager (a level opened on its own) it counts as a first game.
int levelsPlayed();
inline bool onboardingHintsShown() {
    return levelsPlayed() <= 4;
}
inline bool onboardingPointersShown() {
    return levelsPlayed() <= 6;
}
// Shows or hides an optional hint object.
void setShown(const Handle<SceneObject>& hint, bool shown);

} // namespace bramble
