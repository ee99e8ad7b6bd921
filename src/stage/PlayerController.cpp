#include "stage/PlayerController.h"

#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "game/Vibrations.h"
#include "platform/audio/AudioService.h"
#include "platform/haptics/HapticsService.h"
#include "platform/tween/Animator.h"

namespace bramble {

void PlayerController::onStart() {
    if (GameSession* gs = GameSession::Instance.get()) gs->playerCtrl = handle<PlayerController>();
    if (auto* a = object().getComponent<Animator>()) anim = a->handle<Animator>();
}

void PlayerController::Die() {
    dying_ = true;
    startRoutine(DeathSequence());
}

Routine PlayerController::DeathSequence() {
    // The level's clips on these play the death: red edges, the camera knocked back, "Try again".
    playSound(world(), "player_death");
    vibrate(world(), vibrations::kDeath);
    if (Animator* a = anim.get()) {
        a->setBool("Score", true);
        a->setTrigger("NextScene");
    }
    co_await waitSeconds(1.0);
    GameSession* gs = GameSession::Instance.get();
    if (LevelManager* lm = gs ? gs->lvlManager.get() : nullptr) lm->RestartScene();
}

} // namespace bramble
