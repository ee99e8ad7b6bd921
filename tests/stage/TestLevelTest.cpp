/*
 * Plays the TestLevel scene from the game's scene list on simulated time, with taps as the only
 * player input. The fixture fills the session with starting items, loads the scene and keeps its
 * stage controller; load() has to come first in a test, since the rig and the stage are null until
 * then. The tests check the state before the first shot, a run won by shooting at enemies, and a
 * run lost to an enemy, after which a new stage controller must take over.
 */
#include "support/LevelRig.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "game/VineScriptableObj.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Input.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/WalkControl.h"
#include "platform/render/Camera.h"
#include "platform/tween/Animator.h"
#include "platform/ui/FadeGroup.h"
#include "shooting/ProjectileShooter.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"
#include "stage/TimeManager.h"
#include "ui/UI_Manager.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using testing::LevelRig;

// The test level from its file: two stages on a dolly track, real enemies, seeds and vines.
class TestLevel : public ::testing::Test {
  protected:
    void load(bool withLevelManager) {
        rig = std::make_unique<LevelRig>(withLevelManager);
        // The headless world starts with an empty scene list, so the name TestLevel can't be found
        // until the game's list is read.
        ASSERT_TRUE(rig->headless().useGameScenes());
        // The game's first items, as the boot scene would give them.
        auto* db = rig->world().service<AssetDatabase>();
        // The items are set before the scene loads, so that they are already in the session when
        // the level's components start.
        session().vineSO = {db->asset<VineScriptableObj>("Vine_Green")};
        session().flowerGO = {db->templateByName("Flower_Daisy")};
        session().tombGO = {db->templateByName("Tomb_Oak")};
        rig->world().loadScene("TestLevel");
        rig->frames(2);
        ASSERT_EQ(rig->world().lastLoadError(), "");
        stage = rig->session().stageController.get();
        ASSERT_NE(stage, nullptr);
    }
    GameSession& session() { return rig->session(); }
    // Projects a world position through the main camera, drops the depth and taps there; the frame
    // that follows lets the game handle the tap.
    void tapAt(glm::vec3 world) {
        Camera* cam = Camera::main(rig->world());
        rig->world().system<Input>()->tap(glm::vec2(cam->worldToScreenPoint(world)));
        rig->frames(1);
    }
    // Skips handles that have gone empty as well as enemies still present but marked dead, so the
    // pointers are good for use before the next frame.
    std::vector<EnemyController*> living() {
        std::vector<EnemyController*> out;
        for (auto& h : stage->currentEnemies)
            if (h && !h->isDead) out.push_back(h.get());
        return out;
    }
    // Reads the animator's "Score" flag as the sign of dying; a missing player or animator counts
    // as not dying.
    bool playerDying() {
        PlayerController* p = session().playerCtrl.get();
        return p && p->anim && p->anim->getBool("Score");
    }

    std::unique_ptr<LevelRig> rig;
    // Owned by the loaded scene, so it must not be used once the level has reloaded.
    StageController* stage = nullptr;
};

TEST_F(TestLevel, EveryPartRegistersWhenTheLevelStarts) {
    load(false);
    EXPECT_TRUE(session().shooter);
    EXPECT_TRUE(session().timeManager);
    EXPECT_TRUE(session().playerCtrl);
    EXPECT_TRUE(session().uiManager);
    EXPECT_EQ(stage->stageEnemies.size(), 2u);
    EXPECT_FALSE(stage->gameStarted);
    for (auto* e : rig->world().findComponents<EnemyController>())
        EXPECT_FALSE(e->controlAI->enabled());
}

TEST_F(TestLevel, SeedsAtTheEnemiesClearBothStagesAndWinTheLevel) {
    load(false);
    int kills = 0;
    double limit = rig->now() + 60;
    // Ends when the shooter is disabled, when the player is dying, or after 60 game seconds, so
    // the checks below have to tell these apart.
    while (session().shooter->enabled() && rig->now() < limit) {
        auto targets = living();
        // Before the first shot the targets are taken from the first stage's children instead of
        // currentEnemies.
        if (!stage->gameStarted) targets = stage->stageEnemies[0]->getComponentsInChildren<EnemyController>();
        // A tap is spent only on a living target, with the dolly at rest and the shooter off
        // cooldown.
        if (!targets.empty() && !stage->moveDolly && !session().shooter->onCooldown)
            tapAt(targets.front()->vineGrabRB->object().position());
        rig->run(0.25);
        // Counts over the whole log, so this is the total so far and is assigned, not added.
        kills = rig->headless().log().count("KILL");
        if (playerDying()) break;
    }
    EXPECT_FALSE(session().shooter->enabled()) << "won";
    // Stages count from 0, so 1 is the second and last.
    EXPECT_EQ(stage->currentStage, 1);
    EXPECT_EQ(kills, 4);
    EXPECT_FALSE(playerDying());
    EXPECT_EQ(rig->headless().analytics().count("level_finish"), 1);
    EXPECT_TRUE(stage->winFX->activeSelf());
}

TEST_F(TestLevel, AnEnemyThatReachesThePlayerRestartsTheLevel) {
    load(true);
    int cash = session().cash;
    // The handle turns empty when the controller is destroyed, which is how the reload is noticed
    // below; a raw pointer could not show that.
    Handle<StageController> first = stage->handle<StageController>();
    tapAt({0, 0, 8}); // the floor: the level starts, the seed grows a vine there
    ASSERT_TRUE(stage->gameStarted);
    rig->run(1.2);
    ASSERT_TRUE(session().uiManager);
    EXPECT_FLOAT_EQ(session().uiManager->coinsCanv->alpha, 0)
        << "the first shot hides the start screen and fades the cash counter out";
    // The wait returns 0 if the player is already dying and -1 if that never happens, so above 0
    // means it happened during the wait.
    ASSERT_GT(rig->runUntil([&] { return playerDying(); }, 20), 0);
    // The attack ended 2 s after an enemy stood within reach; the level loads again 1 s later.
    EXPECT_GT(rig->runUntil([&] { return !first; }, 3), 0);
    rig->frames(1);
    StageController* again = session().stageController.get();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->gameStarted);
    EXPECT_EQ(session().cash, cash);
    EXPECT_EQ(rig->headless().analytics().count("level_finish"), 0);
}

} // namespace
} // namespace bramble
