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
#include "shooting/Projectile.h"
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

// The objects under `o`, itself included.
int objectsUnder(SceneObject& o) {
    int n = 1;
    for (SceneObject* c : o.children())
        n += objectsUnder(*c);
    return n;
}

// Taps through the gun, in the lower right, strike the floor at the player's feet: no vine grows
// there, on the gun or anywhere near the camera, to fill the bottom of the view for the rest of the
// stage. A tap further up the screen still grows one.
TEST(GunView, SeedsFiredThroughTheGunGrowNoVineOverIt) {
    HeadlessWorld h;
    startLevel(h, "Level_1");
    h.run(1.0); // past the slow-motion opening
    ProjectileShooter* shooter = GameSession::Instance->shooter.get();
    Camera* cam = Camera::main(h.world());
    ASSERT_TRUE(shooter && cam && shooter->pistol && shooter->vineHolder);
    SceneObject& gun = *shooter->pistol.get();
    SceneObject& holder = *shooter->vineHolder.get();
    const int gunParts = objectsUnder(gun);
    const glm::vec2 screen = h->system<Input>()->screenSize();
    const glm::vec2 onGun = glm::vec2(cam->worldToScreenPoint(gun.position()));
    ASSERT_GT(onGun.x, screen.x * 0.6f) << "the gun rests in the lower right";
    ASSERT_LT(onGun.y, screen.y * 0.3f);
    for (glm::vec2 tap : {onGun, onGun + glm::vec2(40, -60), glm::vec2(0.9f, 0.04f) * screen,
                          glm::vec2(0.7f, 0.1f) * screen}) {
        h->system<Input>()->tap(tap);
        h.run(0.7); // the gun's cooldown
    }
    EXPECT_EQ(h->findComponents<Projectile>(true).size(), 4u) << "every tap fired a seed";
    h.run(1.5); // the vines would have grown
    EXPECT_EQ(objectsUnder(gun), gunParts) << "nothing grew on the gun";
    const glm::vec3 eye = cam->object().position();
    for (SceneObject* o : holder.children())
        EXPECT_GE(glm::distance(o->position(), eye), 4.0f) << o->name << " at the player's feet";

    h->system<Input>()->tap(screen * glm::vec2(0.6f, 0.35f));
    h.run(1.0);
    EXPECT_GT(holder.children().size(), 20u) << "a tap up the screen still grows a vine";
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
