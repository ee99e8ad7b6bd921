#include "support/LevelRig.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/DollyCart.h"
#include "platform/render/DollyTrack.h"
#include "platform/render/MeshRenderer.h"
#include "shooting/ProjectileShooter.h"
#include "stage/InterStageEvents.h"
#include "stage/StageController.h"
#include "stage/VineBridge.h"

#include <gtest/gtest.h>

#include <vector>

namespace bramble {
namespace {

using testing::LevelRig;

constexpr double kFrame = 1.0 / 60;
// States are sampled once per frame, so an event may be seen up to one frame off; the small extra
// absorbs rounding.
constexpr double kTol = kFrame + 1e-6;

// Stands in for a designer script that the stage flow switches on.
class Marker : public Component {};

// The tests fill this by position, as in {{1, 1}, 1, 2, 0.4f} for two stages, speed 1, delay 2 and
// a bridge at 0.4, so the order of the fields must be kept.
struct LevelSpec {
    std::vector<int> enemiesPerStage{1, 1};
    float dollySpeedMult = 1;
    float dollyMoveDelay = 2;
    float bridgeDollyPos = -1; // >= 0: stage 0 holds a bridge at this position
    bool stage0Events = false; // stage 0's root carries an InterStageEvents with one script
};

// A level built in code: a camera on a dolly track, stage roots of enemies far from the camera (so
// none attacks), the stage controller and a shooter.
class StageFlow : public ::testing::Test {
  protected:
    void open(LevelSpec spec) {
        // The counter gives each opened level its own name, Level_S0 then Level_S1, for the tests
        // that open several in a loop. The spec is captured by value, so the builder does not
        // depend on the caller's copy.
        rig.openLevel("Level_S" + std::to_string(opened++), [spec](Scene& s) {
            SceneObject* track = s.createObject("Track");
            auto* t = track->addComponent<DollyTrack>();
            t->waypoints = {{0, 1.6f, 0}, {0, 1.6f, 5}, {0, 1.6f, 10}, {0, 1.6f, 15}};
            SceneObject* cam = s.createObject("Camera");
            cam->tag = "MainCamera";
            cam->addComponent<Camera>();
            cam->addComponent<DollyCart>()->track = t->handle<DollyTrack>();

            auto* sc = s.createObject("Stages")->addComponent<StageController>();
            sc->vcam = cam->handle();
            sc->dollySpeedMult = spec.dollySpeedMult;
            sc->dollyMoveDelay = spec.dollyMoveDelay;
            SceneObject* fx = s.createObject("WinFX");
            fx->setActive(false);
            sc->winFX = fx->handle();
            auto* marker = s.createObject("Boss")->addComponent<Marker>();
            // Disabled at the start, so that finding it enabled later shows the stage flow has
            // switched it on.
            marker->setEnabled(false);
            sc->preBossScripts = {marker->handle()};
            for (size_t i = 0; i < spec.enemiesPerStage.size(); ++i) {
                SceneObject* root = s.createObject("Stage" + std::to_string(i));
                for (int e = 0; e < spec.enemiesPerStage[i]; ++e) {
                    SceneObject* enemy = s.createObject("Enemy", root);
                    // The track ends at z = 15, so even from there the enemies are 25 units off.
                    enemy->setPosition({float(e), 0, 40});
                    enemy->addComponent<EnemyController>();
                }
                sc->stageEnemies.push_back(root->handle());
                // There is one stop fewer than there are stages, since stage 0 is played from the
                // track's start. Three stages give {1, 2}, where entry i is the stop for stage i +
                // 1.
                if (i + 1 < spec.enemiesPerStage.size()) sc->stagePathPositions.push_back(float(i + 1));
            }
            if (spec.bridgeDollyPos >= 0) {
                // The bridge sits under stage 0's root, so it belongs to the way from stage 0 to
                // stage 1.
                SceneObject* b = s.createObject("Bridge", sc->stageEnemies[0].get());
                b->addComponent<VineBridge>()->dollyPos = spec.bridgeDollyPos;
            }
            if (spec.stage0Events) {
                auto* script = s.createObject("Script")->addComponent<Marker>();
                script->setEnabled(false);
                sc->stageEnemies[0]->addComponent<InterStageEvents>()->scriptsToRun = {script->handle()};
            }
            s.createObject("Gun")->addComponent<ProjectileShooter>();
        });
        // Read again at each open, so that a test which opens several levels works with the newest
        // one's objects.
        stage = rig.session().stageController.get();
        ASSERT_NE(stage, nullptr);
        shooter = rig.session().shooter.get();
        ASSERT_NE(shooter, nullptr);
    }
    std::vector<EnemyController*> enemies(int s) {
        // With true, inactive enemies stay in the list, so the indexes hold after a test has
        // switched one off.
        return stage->stageEnemies[size_t(s)]->getComponentsInChildren<EnemyController>(true);
    }
    void killStage(int s) {
        for (auto* e : enemies(s))
            e->Kill(false, false);
    }
    float path() { return stage->dolly->pathPosition; }
    double until(const std::function<bool()>& f, double limit = 30) { return rig.runUntil(f, limit); }

    LevelRig rig;
    int opened = 0;
    StageController* stage = nullptr;
    ProjectileShooter* shooter = nullptr;
};

TEST_F(StageFlow, WaitsForTheFirstStartAtPathPositionZero) {
    open({});
    // Three seconds are well past the 1 s at which enemies activate in a started stage, so a stage
    // that had begun by itself would show here.
    rig.run(3);
    EXPECT_FALSE(stage->gameStarted);
    EXPECT_FLOAT_EQ(path(), 0);
    EXPECT_FALSE(enemies(0)[0]->activated);
}

TEST_F(StageFlow, DeadEnemiesAreSeenAtTheHalfSecondChecks) {
    struct Case {
        double killAt, seenAt;
    };
    // The first check comes 1 s after the start and the others follow every 0.5 s. A death at 0.7
    // is seen at 1.0, one at 1.2 at 1.5, and one at 2.6 at 3.0.
    for (Case c : {Case{0.0, 1.0}, Case{0.7, 1.0}, Case{1.2, 1.5}, Case{2.6, 3.0}}) {
        SCOPED_TRACE(c.killAt);
        open({});
        stage->InitializeStage();
        EXPECT_TRUE(stage->gameStarted);
        EXPECT_EQ(stage->currentStageEnemiesAliveNum, 1);
        rig.run(c.killAt);
        killStage(0);
        // until() counts from the kill, so killAt is added to get the time since the stage
        // started.
        EXPECT_NEAR(c.killAt + until([&] { return stage->currentStageEnemiesAliveNum == 0; }), c.seenAt,
                    kTol);
    }
}

TEST_F(StageFlow, DollyTimelineFromClearToArrival) {
    struct Case {
        float speed, delay;
    };
    for (Case c : {Case{1, 2}, Case{2, 0.5f}, Case{0.5f, 1}}) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << " delay " << c.delay);
        open({{1, 2}, c.speed, c.delay});
        stage->InitializeStage();
        killStage(0);
        // Seen at 1 s; 2 s later the move is asked for; it starts after the delay.
        double start = until([&] { return stage->moveDolly; });
        // The three cases give 3 + 2 = 5 s, 3 + 0.5 = 3.5 s and 3 + 1 = 4 s. The speed plays no
        // part before the move begins.
        EXPECT_NEAR(start, 3.0 + c.delay, kTol);
        EXPECT_TRUE(shooter->inTransit);
        EXPECT_TRUE(stage->stageEnemies[0]->activeSelf()) << "still playing stage 0 while moving";
        float before = path();
        rig.frames(2);
        EXPECT_GT(path(), before) << "the camera travels";
        double move = until([&] { return !stage->moveDolly; });
        // Stage 1's stop is one path unit away, so the trip takes 1 / speed: 1 s, 0.5 s and 2 s.
        // The two frames run above are added back because until() started after them.
        EXPECT_NEAR(move + 2 * kFrame, 1.0 / c.speed + kFrame,
                    kTol); // the first frame places it at the start
        EXPECT_FALSE(shooter->inTransit);
        EXPECT_EQ(stage->currentStage, 1);
        // The path position may stop one step short, about 0.017 units at speed 1 and 0.033 at
        // speed 2, so the slack grows with the speed. prevDollyPos is checked against the exact
        // stop instead.
        EXPECT_NEAR(path(), 1.0f, 0.05f * c.speed) << "a frame short of the target";
        EXPECT_FLOAT_EQ(stage->prevDollyPos, 1.0f);
        // The next stage starts on arrival and the previous stage's root is switched off.
        EXPECT_FALSE(stage->stageEnemies[0]->activeSelf());
        EXPECT_EQ(stage->currentStageEnemiesAliveNum, 2);
        // Activation takes a further second after arrival, as it is counted from the new stage's
        // start.
        EXPECT_NEAR(until([&] { return enemies(1)[1]->activated; }), 1.0, kTol);
    }
}

TEST_F(StageFlow, ASwitchedOffControllerHoldsTheCameraAndGoesOnWhenSwitchedOn) {
    open({});
    stage->InitializeStage();
    killStage(0);
    until([&] { return stage->moveDolly; });
    rig.frames(10); // a sixth of the move
    stage->setEnabled(false);
    float held = path();
    rig.run(2);
    EXPECT_FLOAT_EQ(path(), held);
    EXPECT_TRUE(stage->moveDolly);
    EXPECT_EQ(stage->currentStage, 0);
    stage->setEnabled(true);
    EXPECT_NEAR(until([&] { return !stage->moveDolly; }), 51 * kFrame, kTol) << "the rest of the move";
    EXPECT_EQ(stage->currentStage, 1);
    rig.run(4);
    EXPECT_EQ(stage->currentStage, 1) << "one move on, not two";
}

TEST_F(StageFlow, PreBossScriptsRunWhenTheSecondToLastStageIsClear) {
    struct Case {
        std::vector<int> stages;
        int clearStage;
        bool expectOn;
    };
    // The scripts belong to index size - 2. Two stages switch them on after stage 0 and three
    // after stage 1, while a single stage has no such index and leaves them off.
    for (Case c :
         {Case{{1, 1}, 0, true}, Case{{1, 1, 1}, 0, false}, Case{{1, 1, 1}, 1, true}, Case{{1}, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << c.stages.size() << " stages, clearing " << c.clearStage);
        open({c.stages});
        stage->InitializeStage();
        Component* boss = stage->preBossScripts[0].get();
        for (int s = 0; s <= c.clearStage; ++s) {
            killStage(s);
            // Clearing the last stage does not raise currentStage, so the wait also ends when the
            // win disables the shooter. Without that the one-stage case would run to the time
            // limit.
            until([&] { return stage->currentStage == s + 1 || !shooter->enabled(); });
            if (s < c.clearStage) {
                EXPECT_FALSE(boss->enabled());
            }
        }
        rig.run(1);
        EXPECT_EQ(boss->enabled(), c.expectOn);
    }
}

TEST_F(StageFlow, ClearingTheLastStageWinsTheLevel) {
    open({{1, 1}});
    stage->InitializeStage();
    killStage(0);
    until([&] { return stage->currentStage == 1; });
    // This frame belongs to stage 1's first second, which is why the time measured below is 1 s
    // less one frame.
    rig.frames(1);
    killStage(1);
    double seen = until([&] { return stage->currentStageEnemiesAliveNum == 0; });
    EXPECT_NEAR(seen, 1.0 - kFrame, kTol) << "the first check comes 1 s after the stage starts";
    EXPECT_TRUE(shooter->enabled());
    double won = until([&] { return !shooter->enabled(); });
    // 2 s, then the move delay, then the first frame of the "move" raises the win.
    EXPECT_NEAR(won, 4.0 + kFrame, kTol);
    EXPECT_TRUE(stage->winFX->activeSelf());
    EXPECT_TRUE(rig.headless().log().contains("Level_FINISH EVENT"));
    auto& analytics = rig.headless().analytics();
    // One report is expected at the win, and the same count after ten more seconds shows that it
    // is not sent again.
    ASSERT_EQ(analytics.count("level_finish"), 1);
    EXPECT_FALSE(stage->moveDolly);
    rig.run(10);
    EXPECT_EQ(stage->currentStage, 1) << "nothing more happens after the win";
    EXPECT_EQ(analytics.count("level_finish"), 1);
}

TEST_F(StageFlow, EnemiesCountOnlyIfActiveWhenTheStageStarts) {
    open({{3, 1}});
    // Switched off before InitializeStage, so the middle enemy is left out of the count: 3 - 1 =
    // 2.
    enemies(0)[1]->object().setActive(false);
    stage->InitializeStage();
    EXPECT_EQ(stage->currentStageEnemiesAliveNum, 2);
    enemies(0)[0]->Kill(false, false);
    enemies(0)[2]->Kill(false, false);
    // The inactive enemy is still alive, yet the camera moves on once the two counted ones are
    // dead.
    EXPECT_GT(until([&] { return stage->moveDolly; }), 0);
}

TEST_F(StageFlow, AStageWithoutEnemiesIsClearAtTheFirstCheckAndKeepsThePreviousRoot) {
    open({{1, 0, 1}});
    stage->InitializeStage();
    killStage(0);
    until([&] { return stage->currentStage == 1; });
    EXPECT_TRUE(stage->stageEnemies[0]->activeSelf()) << "switched off only by a stage with enemies";
    double clear = until([&] { return stage->moveDolly; });
    // An empty stage is found clear after 0.5 s, not 1 s. With the 2 s pause and the 2 s move
    // delay that makes 4.5 s.
    EXPECT_NEAR(clear, 0.5 + 2 + 2, kTol);
}

TEST_F(StageFlow, AnEnemyDestroyedOutrightCountsAsDead) {
    open({{2, 1}});
    stage->InitializeStage();
    enemies(0)[0]->object().destroy();
    enemies(0)[1]->Kill(false, false);
    // The move begins only if the destroyed enemy is taken off the count as well as the killed
    // one.
    EXPECT_GT(until([&] { return stage->moveDolly; }), 0);
}

TEST_F(StageFlow, ABridgeWithNoPointsGrowsOnceTheCameraHasReachedIt) {
    struct Case {
        float dollyPos, waitsAt;
    };
    // A bridge position of 0 makes the camera wait at the next stage's own stop, here 1, while 0.4
    // makes it wait on the way there.
    for (Case c : {Case{0, 1}, Case{0.4f, 0.4f}}) {
        SCOPED_TRACE(c.dollyPos);
        open({{1, 1, 1}, 1, 2, c.dollyPos});
        stage->InitializeStage();
        killStage(0);
        until([&] { return stage->moveDolly; });
        EXPECT_TRUE(stage->bridgeEvent);
        until([&] { return !stage->moveDolly; });
        EXPECT_FLOAT_EQ(stage->prevDollyPos, c.waitsAt);
        EXPECT_EQ(stage->currentStage, 0) << "at the bridge";
        // Nothing to hit: it grows at once and tells the stage controller a second later.
        EXPECT_NEAR(until([&] { return !stage->bridgeEvent; }), 1.0, kTol);
        // Once the bridge has reported, the usual 2 s move delay runs before the camera leaves.
        EXPECT_NEAR(until([&] { return stage->moveDolly; }), 2.0, kTol);
        until([&] { return stage->currentStage == 1; });
        EXPECT_FLOAT_EQ(stage->prevDollyPos, 1.0f);
        // A second queued move would need 2 s of delay and 1 s of travel to reach stage 2, so 4 s
        // are enough to reveal it.
        rig.run(4);
        EXPECT_EQ(stage->currentStage, 1) << "one move on, not two";
        EXPECT_FALSE(stage->moveDolly);
    }
}

// Its points struck while the camera is still on its way to it: the camera reaches the bridge, and
// only then goes on to the next stage; the stage after that is not skipped, nor the level won.
TEST_F(StageFlow, ABridgeCompletedBeforeTheCameraArrivesStillStopsThere) {
    open({{1, 1, 1}, 1, 2, 0.4f});
    stage->InitializeStage();
    killStage(0);
    until([&] { return stage->moveDolly; });
    ASSERT_TRUE(stage->bridgeEvent);
    // At speed 1 the 0.4 units to the bridge take about 24 frames, so after 3 the camera is still
    // on its way when the bridge reports.
    rig.frames(3);
    stage->BridgeActivated(); // the last point's growth has ended
    until([&] { return !stage->moveDolly; });
    EXPECT_FLOAT_EQ(stage->prevDollyPos, 0.4f) << "at the bridge";
    EXPECT_EQ(stage->currentStage, 0);
    EXPECT_NEAR(until([&] { return stage->moveDolly; }), 2.0, kTol) << "the move delay, from the bridge";
    until([&] { return stage->currentStage == 1; });
    EXPECT_FLOAT_EQ(stage->prevDollyPos, 1.0f);
    rig.run(5);
    EXPECT_EQ(stage->currentStage, 1) << "one move on, not two";
    EXPECT_FALSE(stage->winFX->activeSelf());
}

TEST_F(StageFlow, ABridgeRemovedBeforeItsTurnIsSkipped) {
    open({{1, 1}, 1, 2, 0.4f});
    stage->InitializeStage();
    killStage(0);
    rig.run(1.5); // seen clear, inside the 2 s before the move is asked for
    stage->stageEnemies[0]->getComponentInChildren<VineBridge>()->object().destroy();
    // The bridge is gone before the move is asked for, so no bridge event is raised and the
    // camera's target is the stage's stop.
    until([&] { return stage->moveDolly; });
    EXPECT_FALSE(stage->bridgeEvent);
    until([&] { return stage->currentStage == 1; });
    EXPECT_FLOAT_EQ(stage->prevDollyPos, 1.0f) << "straight on to the next stage";
}

TEST_F(StageFlow, InterStageScriptsReplaceTheAutomaticMove) {
    open({{1, 1}, 1, 2, -1, true});
    stage->InitializeStage();
    killStage(0);
    until([&] { return stage->currentStageEnemiesAliveNum == 0; });
    rig.frames(1);
    auto* events = stage->stageEnemies[0]->getComponent<InterStageEvents>();
    EXPECT_TRUE(events->scriptsToRun[0]->enabled());
    // The automatic move would have begun 4 s after the clear, so 8 s without one shows that the
    // scripts have taken its place.
    rig.run(8);
    EXPECT_EQ(stage->currentStage, 0) << "no move until a script asks for it";
    // Each request moves the camera on once.
    events->scriptsToRun[0]->startRoutine(stage->ContinueDollyMove());
    // The requested move waits out the 2 s delay but not the 2 s pause that comes before an
    // automatic one.
    EXPECT_NEAR(until([&] { return stage->moveDolly; }), 2.0, kTol);
    until([&] { return stage->currentStage == 1; });
}

} // namespace
} // namespace bramble

namespace bramble {
namespace {

// A bridge read from a scene file, as levels hold it (its fields are private designer settings).
constexpr const char* kBridgeScene = R"({
  "version": 1,
  "objects": [
    {"id": "stages", "name": "Stages", "components": [{"type": "StageController",
      "fields": {"stageEnemies": [{"ref": "stage0"}, {"ref": "stage1"}], "stagePathPositions": [2]}}]},
    {"id": "stage0", "name": "Stage 0", "children": [
      {"id": "bridge", "name": "Bridge", "components": [{"type": "VineBridge", "fields": {
        "dollyPos": 1, "bridge": {"ref": "body"}, "bridgePoint": [{"ref": "a"}, {"ref": "b"}]}}],
       "children": [
         {"id": "body", "name": "Body", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box"}}]},
         {"id": "points", "name": "Points", "children": [
           {"id": "a", "name": "A", "tag": "Bridge", "position": [-1, 0, 0],
            "components": [{"type": "BoxCollider", "enabled": false}],
            "children": [{"name": "Hint", "active": false}]},
           {"id": "b", "name": "B", "tag": "Bridge", "position": [1, 0, 0],
            "components": [{"type": "BoxCollider", "enabled": false}],
            "children": [{"name": "Hint", "active": false}]}]}]}]},
    {"id": "stage1", "name": "Stage 1"}
  ]
})";

TEST(Bridge, PointsWakeCountOnceAndTheLastGrowsTheBridgeAndMovesOn) {
    LevelRig rig;
    rig.openLevel("Level_B", [&rig](Scene& s) {
        std::string error;
        ASSERT_TRUE(
            rig.world().service<AssetDatabase>()->loadSceneText(s, kBridgeScene, "bridge.json", error))
            << error;
    });
    StageController* stage = rig.session().stageController.get();
    ASSERT_NE(stage, nullptr);
    VineBridge* bridge = rig.world().findComponent<VineBridge>();
    SceneObject* a = rig.world().findObject("A");
    SceneObject* b = rig.world().findObject("B");
    auto* body = rig.world().findObject("Body")->getComponent<MeshRenderer>();
    body->material()->setVector("_Offset", {0, 3, 0, 0}); // not grown yet
    ASSERT_TRUE(bridge && a && b);
    EXPECT_FALSE(a->getComponent<Collider>()->enabled()) << "dormant until the stage is clear";

    // Called by hand, since no stage is cleared in this test. It enables the points' colliders,
    // which the scene text leaves off.
    bridge->InitializeBridge();
    for (SceneObject* p : {a, b}) {
        EXPECT_TRUE(p->getComponent<Collider>()->enabled());
        EXPECT_TRUE(p->child(0)->activeSelf()) << "hints show in the first levels";
    }
    // Set directly because no camera travels here; its return to false is the sign that the bridge
    // has reported.
    stage->bridgeEvent = true; // the camera waits here
    bridge->HitPoint(*a);
    EXPECT_EQ(a->tag, "Untagged");
    EXPECT_FALSE(a->child(0)->activeSelf());
    EXPECT_TRUE(a->getComponent<Collider>()->enabled()) << "its collider stays on";
    // The bridge reports 1 s after its last point is hit, so 3 s would show a report sent after
    // the first point alone.
    rig.run(3);
    EXPECT_TRUE(stage->bridgeEvent) << "one point is still missing";
    bridge->HitPoint(*b);
    rig.run(0.5);
    // After 0.5 s of 2 s a quarter of the way is done, so the offset has gone from 3 to 2.25.
    EXPECT_NEAR(body->material()->getVector("_Offset").y, 3 * 0.75f, 0.05f) << "a linear 2 s growth";
    // Half a second has already run since the hit, so 0.5 s more makes the full second.
    EXPECT_NEAR(rig.runUntil([&] { return !stage->bridgeEvent; }, 2), 0.5, kTol) << "told 1 s after the hit";
    EXPECT_NEAR(rig.runUntil([&] { return stage->moveDolly; }, 3), 2.0, kTol) << "then the move delay";
    rig.run(1.5);
    // About 4.5 s have passed since the hit, well beyond the 2 s growth, so the offset must be
    // exactly zero and not merely close.
    EXPECT_EQ(body->material()->getVector("_Offset"), glm::vec4(0));
}

} // namespace
} // namespace bramble
