// How a level feels as it plays, on the real scenes: each game event has its sound, and the player's
// death is shown (red edges, TRY AGAIN, the camera knocked back and tilted) before the level loads
// again 1 s of game time later.
#include "enemies/EnemyController.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "platform/audio/AudioCapture.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "shooting/ProjectileShooter.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"
#include "support/HeadlessWorld.h"

#include <glm/gtx/euler_angles.hpp>
#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

// The boot scene, then the level, with sounds captured.
std::shared_ptr<AudioCapture> startLevel(HeadlessWorld& h, const std::string& name) {
    auto audio = std::make_shared<AudioCapture>();
    registerGameTypes(TypeRegistry::global());
    h->setService<AudioService>(audio);
    EXPECT_TRUE(h.useGameScenes());
    h->loadScene(0);
    h.frames(2);
    h->loadScene(name);
    h.frames(3);
    return audio;
}

TEST(LevelSounds, EachGameEventHasItsSound) {
    HeadlessWorld h;
    auto audio = startLevel(h, "Level_1");
    StageController* stage = h->findComponent<StageController>();
    ASSERT_NE(stage, nullptr);
    ProjectileShooter* shooter = GameSession::Instance->shooter.get();
    Camera* cam = Camera::main(h.world());
    Handle<StageController> alive = stage->handle<StageController>();
    // Shoot the nearest living enemy whenever the gun is ready, until the level is won.
    while (alive && shooter->enabled() && h->time().time() < 90) {
        if (!stage->moveDolly && !shooter->onCooldown) {
            std::vector<EnemyController*> targets;
            if (!stage->gameStarted)
                targets = stage->stageEnemies[0]->getComponentsInChildren<EnemyController>();
            else
                for (auto& e : stage->currentEnemies)
                    if (e && !e->isDead) targets.push_back(e.get());
            if (!targets.empty())
                h->system<Input>()->tap(
                    glm::vec2(cam->worldToScreenPoint(targets[0]->vineGrabRB->object().position())));
        }
        h.run(0.5);
    }
    ASSERT_FALSE(shooter->enabled()) << "the level was not won";
    h.run(5); // the level end counts the cash
    for (const char* s :
         {"shot", "seed_hit", "vine_grow", "enemy_hurt", "enemy_die", "tomb_tree", "win", "coin"})
        EXPECT_GT(audio->count(s), 0) << s;
    EXPECT_EQ(audio->count("win"), 1);
    EXPECT_LE(audio->count("vine_grow"), audio->count("seed_hit")) << "once per vine, not per point";
    EXPECT_EQ(audio->count("player_death"), 0);
    EXPECT_EQ(audio->music, "music");
}

TEST(PlayerDeath, TheDeathIsShownThenTheLevelRestarts) {
    for (int level = 1; level <= 5; ++level) {
        std::string name = "Level_" + std::to_string(level);
        SCOPED_TRACE(name);
        HeadlessWorld h;
        auto audio = startLevel(h, name);
        h.run(1.0); // past the slow-motion opening
        PlayerController* player = GameSession::Instance->playerCtrl.get();
        ASSERT_NE(player, nullptr);
        SceneObject* edge = player->object().find("DeathScreen/Edge");
        SceneObject* tryAgain = player->object().find("DeathScreen/TryAgain");
        SceneObject* cam = &Camera::main(h.world())->object();
        ASSERT_TRUE(edge && tryAgain);
        EXPECT_GT(edge->localScale().x, 2.0f) << "out of sight before";
        EXPECT_EQ(tryAgain->localScale().x, 0.0f);
        glm::vec3 camAt = cam->localPosition();
        glm::quat camTurn = cam->localRotation();
        uint64_t loads = h->scenesActivated();

        player->Die();
        EXPECT_EQ(audio->count("player_death"), 1);
        h.run(0.5);
        EXPECT_NEAR(edge->localScale().x, 1.0f, 1e-3f);
        EXPECT_NEAR(tryAgain->localScale().x, 1.0f, 0.05f);
        EXPECT_LT(cam->localPosition().z, camAt.z - 0.4f) << "knocked back";
        float roll = glm::degrees(glm::roll(cam->localRotation()));
        EXPECT_GT(std::abs(roll - glm::degrees(glm::roll(camTurn))), 8.0f) << "tilted";
        EXPECT_EQ(h->scenesActivated(), loads);
        h.run(0.55);
        EXPECT_EQ(h->scenesActivated(), loads + 1) << "reloaded 1 s of game time after the death";
        EXPECT_EQ(h->activeScene()->name(), name);
    }
}

} // namespace
} // namespace bramble::testing
