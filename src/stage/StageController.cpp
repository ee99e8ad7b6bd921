#include "stage/StageController.h"

#include "ads/ADController.h"
#include "enemies/EnemyController.h"
#include "enemies/PlantMonster.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/DollyCart.h"
#include "shooting/ProjectileShooter.h"
#include "stage/InterStageEvents.h"
#include "stage/StallCheck.h"
#include "stage/VineBridge.h"
#include "ui/UI_Manager.h"

#include <algorithm>

namespace bramble {

namespace {
constexpr double kFirstCheckSeconds = 0.5;      // before a new stage's enemies are first counted
constexpr double kCheckEverySeconds = 0.5;      // how often they are counted again
constexpr double kStageClearPauseSeconds = 2.0; // between the last enemy down and the move on
} // namespace

void StageController::onStart() {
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

void StageController::onUpdate() {
    if (moveDolly) MoveDolly();
}

SceneObject* StageController::stageRoot(int index) const {
    if (index < 0 || index >= stageCount()) return nullptr;
    return stageEnemies[size_t(index)].get();
}

void StageController::collectEnemies() {
    currentEnemies.clear();
    if (SceneObject* root = stageRoot(currentStage))
        for (EnemyController* e : root->getComponentsInChildren<EnemyController>())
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
        if (EnemyController* e = h.get()) startRoutine(e->Initialize());
        if (currentStage > 0)
            if (SceneObject* prev = stageRoot(currentStage - 1)) prev->setActive(false);
    }
    startRoutine(CheckForDead());
}

Routine StageController::CheckForDead() {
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

    SceneObject* root = stageRoot(currentStage);
    InterStageEvents* events = root ? root->getComponent<InterStageEvents>() : nullptr;
    // Held by handle: the bridge may be gone by the end of the wait.
    VineBridge* found = root ? root->getComponentInChildren<VineBridge>() : nullptr;
    Handle<VineBridge> bridgeHandle = found ? found->handle<VineBridge>() : Handle<VineBridge>();
    if (events && !events->scriptsToRun.empty()) {
        // One of the scripts switched on here asks for the move on.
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

    if (stageCount() == currentStage + 2)
        for (auto& h : preBossScripts)
            if (Component* c = h.get()) c->setEnabled(true);
}

Routine StageController::ContinueDollyMove() {
    // Often run by another object, which may outlive this one.
    Handle<StageController> self = handle<StageController>();
    co_await waitSeconds(dollyMoveDelay);
    if (!self) co_return;
    moveDolly = true;
    GameSession* gs = GameSession::Instance.get();
    if (ProjectileShooter* shooter = gs ? gs->shooter.get() : nullptr) shooter->inTransit = true;
}

void StageController::MoveDolly() {
    if (currentStage == stageCount() - 1) {
        if (GameSession* gs = GameSession::Instance.get()) gs->WinGame.raise();
        moveDolly = false;
        return;
    }
    if (interStageEvent) return;

    if (bridgeEvent) {
        VineBridge* bridge = currentBridge.get();
        float pos = bridge ? bridge->dollyPos : 0.0f;
        targetDollyPos = pos == 0.0f ? prevDollyPos + 1.0f : pos;
    } else {
        collectEnemies();
        if (currentStage >= 0 && size_t(currentStage) < stagePathPositions.size()) {
            targetDollyPos = stagePathPositions[size_t(currentStage)];
        } else {
            // A level without the position stays where it is; said once per move.
            if (dollyLerp == 0)
                Log::error("StageController: no path position for stage " + std::to_string(currentStage));
            targetDollyPos = prevDollyPos;
        }
    }

    float f = std::clamp(dollyLerp, 0.0f, 1.0f);
    if (DollyCart* cart = dolly.get())
        cart->pathPosition = prevDollyPos + (targetDollyPos - prevDollyPos) * f;
    dollyLerp += world().time().deltaTime() * dollySpeedMult;

    if (dollyLerp > 1) {
        moveDolly = false;
        GameSession* gs = GameSession::Instance.get();
        if (ProjectileShooter* shooter = gs ? gs->shooter.get() : nullptr) shooter->inTransit = false;
        dollyLerp = 0;
        prevDollyPos = targetDollyPos;
        if (!bridgeEvent) {
            currentStage += 1;
            InitializeStage();
        }
    }
}

void StageController::BridgeActivated() {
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
    LevelManager* lm = gs->lvlManager.get();
    gs->SendLevelEnd(lm ? lm->currentScene : 0, true);
    if (ProjectileShooter* shooter = gs->shooter.get()) shooter->setEnabled(false);
    if (UI_Manager* ui = gs->uiManager.get()) startRoutine(ui->LevelClearUI());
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
