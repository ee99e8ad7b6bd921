#include "stage/StageController.h"

#include "ads/ADController.h"
#include "enemies/EnemyController.h"
#include "enemies/PlantMonster.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "game/Vibrations.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/haptics/HapticsService.h"
#include "platform/render/DollyCart.h"
#include "shooting/ProjectileShooter.h"
#include "stage/InterStageEvents.h"
#include "stage/StallCheck.h"
#include "stage/VineBridge.h"
#include "ui/UI_Manager.h"

#include <algorithm>
#include <utility>

namespace bramble {

namespace {
constexpr double kFirstCheckSeconds = 0.5;      // before a new stage's enemies are first counted
constexpr double kCheckEverySeconds = 0.5;      // how often they are counted again
constexpr double kStageClearPauseSeconds = 2.0; // between the last enemy down and the move on
constexpr float kBridgeStepWithoutPosition = 1; // how far a bridge with no dolly position is
} // namespace

void StageController::onStart() {
    cameraMoves_ = startRoutine(CameraMoves());
    if (Scene* level = object().scene()) warnStalls(*level);
    if (SceneObject* cam = vcam.get())
        if (auto* cart = cam->getComponent<DollyCart>()) {
            dolly = cart->handle<DollyCart>();
            cart->pathPosition = 0;
        }
    GameSession* gs = GameSession::Instance.get();
    if (!gs) return;
    gs->StartGame.add(*this, [this] { InitializeStage(); });
    gs->WinGame.add(*this, [this] { Win(); });
    gs->stageController = handle<StageController>();

    // The bonus offer. The interface registers before us (it comes first in the level scene); a
    // level without one simply gets no offer.
    if (!bonusAdReady()) return;
    UI_Manager* ui = gs->uiManager.get();
    if (!ui || ui->bonusFinished) return;
    if (gs->bonusProgress > 0) return;
    if (LevelManager* lm = gs->lvlManager.get()) startRoutine(lm->DelayedBonusOffer());
}

bool StageController::bonusAdReady() const {
    ADController* ads = ADController::Instance.get();
    return ads && ads->isReady(ads->BonusAD);
}

// The camera moves only while the controller is switched on; switched on again, it goes on with a
// move under way.
void StageController::onEnable() {
    if (started()) cameraMoves_ = startRoutine(CameraMoves());
}

void StageController::onDisable() {
    stopRoutine(cameraMoves_);
}

SceneObject* StageController::stageRoot(int index) const {
    if (index < 0 || index >= stageCount()) return nullptr;
    return stageEnemies[size_t(index)].get();
}

void StageController::collectEnemies() {
    currentEnemies.clear();
    // Through the world's index of enemies: vines grown over the stage make its tree long to walk.
    if (SceneObject* root = stageRoot(currentStage))
        for (EnemyController* e : world().findComponents<EnemyController>())
            if (&e->object() == root || e->object().isChildOf(root))
                currentEnemies.push_back(e->handle<EnemyController>());
}

void StageController::InitializeStage() {
    if (!gameStarted) gameStarted = true;
    collectEnemies();
    if (SceneObject* root = stageRoot(currentStage))
        for (PlantMonster* plant : root->getComponentsInChildren<PlantMonster>())
            plant->Initialize();
    currentStageEnemiesAliveNum = int(currentEnemies.size());
    for (auto& h : currentEnemies) {
        // The life sequence runs here, so the enemy's own Kill doesn't end its time-out.
        if (EnemyController* e = h.get()) startRoutine(e->Initialize(), e->handle());
        if (currentStage > 0)
            if (SceneObject* prev = stageRoot(currentStage - 1)) prev->setActive(false);
    }
    startRoutine(CheckForDead());
}

Routine StageController::CheckForDead() {
    // 1. Count the stage's enemies every half second until none is left.
    co_await waitSeconds(kFirstCheckSeconds);
    while (currentStageEnemiesAliveNum != 0) {
        co_await waitSeconds(kCheckEverySeconds);
        // An enemy that slides into a removed one's index is looked at on the next pass.
        for (size_t i = 0; i < currentEnemies.size(); ++i) {
            EnemyController* e = currentEnemies[i].get();
            // An enemy destroyed outright counts as dead; otherwise its stage could never clear.
            if (!e || e->isDead) {
                currentEnemies.erase(currentEnemies.begin() + std::ptrdiff_t(i));
                --currentStageEnemiesAliveNum;
            }
        }
    }
    Log::info("stage " + std::to_string(currentStage + 1) + " cleared");

    // 2. Move on. The stage's own scripts ask for it (one of those switched on here); otherwise,
    //    after a pause, the camera goes to the stage's bridge first if it is still there.
    SceneObject* root = stageRoot(currentStage);
    InterStageEvents* events = root ? root->getComponent<InterStageEvents>() : nullptr;
    VineBridge* found = root ? root->getComponentInChildren<VineBridge>() : nullptr;
    Handle<VineBridge> bridgeHandle = found ? found->handle<VineBridge>() : Handle<VineBridge>();
    if (events && !events->scriptsToRun.empty()) {
        events->Initialize();
    } else {
        co_await waitSeconds(kStageClearPauseSeconds);
        if (VineBridge* bridge = bridgeHandle.get()) {
            currentBridge = bridge->handle<VineBridge>();
            bridge->InitializeBridge();
            bridgeEvent = true;
        }
        startRoutine(ContinueDollyMove());
    }

    // 3. The stage before the boss is clear: the boss's scripts.
    if (stageCount() == currentStage + 2)
        for (auto& h : preBossScripts)
            if (Component* c = h.get()) c->setEnabled(true);
}

Routine StageController::ContinueDollyMove() {
    co_await waitSeconds(dollyMoveDelay);
    RequestMove();
}

void StageController::RequestMove() {
    moveDolly = true;
    GameSession* gs = GameSession::Instance.get();
    if (ProjectileShooter* shooter = gs ? gs->shooter.get() : nullptr) shooter->inTransit = true;
    // A request during a move adds nothing: the waker is empty then.
    std::exchange(moveRequested_, {}).wake(0);
}

void StageController::MoveRequest::await_suspend(Routine::Handle h) noexcept {
    stage.moveRequested_ = RoutineScheduler::suspendUntilWoken(h);
}

// Runs for the whole level, started before the stage's own sequences, so that in each frame the
// camera has moved before they look at it.
Routine StageController::CameraMoves() {
    for (;;) {
        // 1. Wait for a request (one stands already when the controller is switched on mid-move).
        if (!moveDolly) co_await MoveRequest{*this};
        // 2. The move starts in the next frame. From the last stage, the request wins the level.
        co_await nextFrame();
        if (currentStage == stageCount() - 1) {
            if (GameSession* gs = GameSession::Instance.get()) gs->WinGame.raise();
            moveDolly = false;
            continue;
        }
        // 3. Travel, then 4. arrive: the next stage starts, or the camera waits at the bridge.
        co_await MoveDolly();
        Arrive();
    }
}

// The cart's path position blends from where the move started to its target, the blend growing by
// deltaTime x dollySpeedMult a frame; a move takes 1 / dollySpeedMult seconds plus a frame.
Routine StageController::MoveDolly() {
    for (;;) {
        if (!interStageEvent) {
            targetDollyPos = moveTarget();
            float f = std::clamp(dollyLerp, 0.0f, 1.0f);
            if (DollyCart* cart = dolly.get())
                cart->pathPosition = prevDollyPos + (targetDollyPos - prevDollyPos) * f;
            dollyLerp += world().time().deltaTime() * dollySpeedMult;
            if (dollyLerp > 1) co_return;
        }
        co_await nextFrame();
    }
}

// Read every frame of the move: the bridge may go, and the cleared stage's enemies are listed again.
float StageController::moveTarget() {
    if (bridgeEvent) {
        VineBridge* bridge = currentBridge.get();
        float pos = bridge ? bridge->dollyPos : 0.0f;
        return pos == 0.0f ? prevDollyPos + kBridgeStepWithoutPosition : pos;
    }
    collectEnemies();
    if (currentStage >= 0 && size_t(currentStage) < stagePathPositions.size())
        return stagePathPositions[size_t(currentStage)];
    // A level without the position stays where it is; said once per move.
    if (dollyLerp == 0)
        Log::error("StageController: no path position for stage " + std::to_string(currentStage));
    return prevDollyPos;
}

void StageController::Arrive() {
    moveDolly = false;
    GameSession* gs = GameSession::Instance.get();
    if (ProjectileShooter* shooter = gs ? gs->shooter.get() : nullptr) shooter->inTransit = false;
    dollyLerp = 0;
    prevDollyPos = targetDollyPos;
    if (!bridgeEvent) {
        currentStage += 1;
        InitializeStage();
    } else if (std::exchange(bridgeCompletedOnTheWay_, false)) {
        BridgeActivated();
    }
}

void StageController::BridgeActivated() {
    // Points struck from afar complete the bridge while the camera is still on its way to it: the
    // move there ends first. Cleared mid-move, it would go on to the next stage, and the bridge's
    // own move request would then skip that stage (or win a level whose last stage still fights).
    if (bridgeEvent && moveDolly) {
        bridgeCompletedOnTheWay_ = true;
        return;
    }
    bridgeEvent = false;
    currentBridge.reset();
    startRoutine(ContinueDollyMove());
}

void StageController::Win() {
    GameSession* gs = GameSession::Instance.get();
    if (!gs) return;
    gs->level_finish.raise();
    if (SceneObject* fx = winFX.get()) fx->setActive(true);
    playSound(world(), "win");
    vibrate(world(), vibrations::kWin);
    LevelManager* lm = gs->lvlManager.get();
    gs->SendLevelEnd(lm ? lm->currentScene : 0, true);
    if (ProjectileShooter* shooter = gs->shooter.get()) shooter->setEnabled(false);
    // Run here but tied to the interface: it goes on while the interface hides for an interstitial.
    if (UI_Manager* ui = gs->uiManager.get()) startRoutine(ui->LevelClearUI(), ui->handle());
}

Routine StageController::ActivateEnemies() {
    co_await waitRealSeconds(0);
    for (auto& h : stageEnemies)
        if (SceneObject* root = h.get()) root->setActive(true);
}

void StageController::RestartScene() {
    if (Scene* s = world().activeScene()) world().loadScene(s->name());
}

} // namespace bramble
