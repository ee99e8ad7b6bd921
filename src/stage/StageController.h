#pragma once
#include "platform/core/Component.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace bramble {

class DollyCart;
class EnemyController;
class VineBridge;

// Runs a level: stage after stage along the camera's dolly track. A stage is one root object whose
// active descendants hold its enemies; when they are all dead the camera travels on to the next
// stage, and clearing the last stage wins the level.
class StageController : public Component {
    BRAMBLE_COMPONENT(StageController)
  public:
    // One root per stage, in playing order.
    std::vector<Handle<SceneObject>> stageEnemies;
    // Entry i: where the camera goes after stage i is cleared (entries 0..S-2 are used).
    std::vector<float> stagePathPositions;
    // The camera rig; its dolly cart is what moves.
    Handle<SceneObject> vcam;
    float dollySpeedMult = 1; // a move takes 1 / dollySpeedMult seconds of game time
    float dollyMoveDelay = 2; // seconds between the request to move on and the move
    Handle<SceneObject> winFX;
    // Switched on when the second-to-last stage is cleared.
    std::vector<Handle<Component>> preBossScripts;

    Handle<DollyCart> dolly;
    int currentStage = 0;
    int currentStageEnemiesAliveNum = 0;
    std::vector<Handle<EnemyController>> currentEnemies; // not yet seen dead
    float prevDollyPos = 0;
    float targetDollyPos = 0;
    float dollyLerp = 0;
    bool moveDolly = false;       // a move was asked for and has not arrived
    bool interStageEvent = false; // holds a running move where it is
    bool bridgeEvent = false;     // the current move goes to a bridge
    Handle<VineBridge> currentBridge;
    bool gameStarted = false;
    bool isPaused = false;
    bool RewardCheck = false;

    static void declareSettings(Settings<StageController>& s) {
        s.add("stageEnemies", &StageController::stageEnemies)
            .add("stagePathPositions", &StageController::stagePathPositions)
            .add("vcam", &StageController::vcam)
            .add("dollySpeedMult", &StageController::dollySpeedMult, SettingRange::above(0))
            .add("dollyMoveDelay", &StageController::dollyMoveDelay, SettingRange::atLeast(0))
            .add("winFX", &StageController::winFX)
            .add("preBossScripts", &StageController::preBossScripts);
    }

    // Brings the current stage to life (the first firing tap, and every arrival).
    void InitializeStage();
    // Requests one more camera move after dollyMoveDelay. Run on another object, start it tied to
    // this controller (startRoutine(r, stage->handle())).
    Routine ContinueDollyMove();
    // The current stage's bridge is complete: move on to the next stage.
    void BridgeActivated();

  protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

  private:
    // Resumes CameraMoves() when a move is asked for.
    struct MoveRequest {
        StageController& stage;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    void Win();
    Routine CheckForDead();
    Routine CameraMoves();
    Routine MoveDolly();
    void RequestMove();
    void Arrive();
    float moveTarget();
    Routine ActivateEnemies();
    void RestartScene();

    int stageCount() const { return int(stageEnemies.size()); }
    SceneObject* stageRoot(int index) const;
    void collectEnemies(); // the current stage's active enemies into currentEnemies
    bool bonusAdReady() const;

    RoutineHandle cameraMoves_;
    RoutineWaker moveRequested_;           // CameraMoves() waiting for the next request
    bool bridgeCompletedOnTheWay_ = false; // the bridge's request, held until the camera is there
};

} // namespace bramble
