#include "enemies/Onboarding.h"

#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/SceneObject.h"

namespace bramble {

int levelsPlayed() {
    GameSession* gs = GameSession::Instance.get();
    LevelManager* lm = gs ? gs->lvlManager.get() : nullptr;
    return lm ? lm->levelsPlayed : 0;
}

void setShown(const Handle<SceneObject>& hint, bool shown) {
    if (SceneObject* o = hint.get()) o->setActive(shown);
}

} // namespace bramble
