/*
 * Opens a small level through the rig, then keeps pointers to the session's shooter, stage
 * controller and main camera for the tests to drive. A test turns a world point into a screen
 * point, taps there, runs frames and counts the seeds that exist. The helpers work only after
 * SetUp has run. A test may call SetUp again to start over in a fresh level, which also replaces
 * the kept pointers.
 */
#pragma once
#include "support/LevelRig.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/UiRect.h"
#include "shooting/Projectile.h"
#include "shooting/ProjectileShooter.h"
#include "stage/StageController.h"

#include <gtest/gtest.h>

namespace bramble::testing {

constexpr double kFrame = 1.0 / 60;
// One frame plus a little for rounding, since an event due between two frames is first seen on the
// later one.
constexpr double kTol = kFrame + 1e-6;

// A level with the camera at eye height looking down +Z at a wall 12 units away, a box tagged
// "Bridge" in front of it, one stage with a distant enemy, a start button in the middle of the
// screen, and the shooter with the real seed template.
class ShooterLevel : public ::testing::Test {
  protected:
    static constexpr float kVelocity = 40;

    void SetUp() override {
        rig.openLevel("Level_G", [](Scene& s) {
            SceneObject* cam = s.createObject("Camera");
            cam->tag = "MainCamera";
            cam->setPosition({0, 1.6f, 0});
            cam->addComponent<Camera>();
            SceneObject* wall = s.createObject("Wall");
            // With a depth of 0.5 around z = 12, the face towards the camera lies at z = 11.75.
            wall->setPosition({0, 0, 12});
            wall->addComponent<BoxCollider>()->size = {60, 12, 0.5f}; // up to 6 units high: the sky is clear
            SceneObject* bridge = s.createObject("BridgePoint");
            bridge->tag = "Bridge";
            // At the camera's own height but 2 units to the left, so neither a shot straight ahead
            // nor one at wall() meets it.
            bridge->setPosition({-2, 1.6f, 8});
            bridge->addComponent<BoxCollider>()->size = glm::vec3(0.6f);

            SceneObject* canvas = s.createObject("Canvas");
            canvas->addComponent<Canvas>();
            SceneObject* button = s.createObject("StartButton", canvas);
            auto* r = button->addComponent<UiRect>();
            // button() taps the exact middle of the screen, so the rectangle has to cover that
            // point.
            r->anchorMin = r->anchorMax = glm::vec2(0.5f);
            r->size = {400, 300};
            button->addComponent<Image>();

            auto* stages = s.createObject("Stages")->addComponent<StageController>();
            SceneObject* root = s.createObject("Stage0");
            SceneObject* enemy = s.createObject("Enemy", root);
            enemy->setPosition({0, 0, 40});
            enemy->addComponent<EnemyController>();
            stages->stageEnemies = {root->handle()};

            // As a child of the camera the gun is placed relative to it: (0.2, 1.35, 0.5) in the
            // world, with the muzzle a further 0.25 ahead.
            SceneObject* gun = s.createObject("Gun", cam);
            gun->setLocalPosition({0.2f, -0.25f, 0.5f});
            SceneObject* muzzle = s.createObject("Muzzle", gun);
            muzzle->setLocalPosition({0, 0, 0.25f});
            auto* gunShooter = s.createObject("Shooter")->addComponent<ProjectileShooter>();
            gunShooter->projectile = s.world().service<AssetDatabase>()->templateByName("Projectile");
            gunShooter->shootVelocity = kVelocity;
            gunShooter->layer = LayerMask::all();
            gunShooter->pistol = gun->handle();
            gunShooter->shootPoint = muzzle->handle();
        });
        shooter = rig.session().shooter.get();
        stage = rig.session().stageController.get();
        camera = Camera::main(rig.world());
        // Checked here because the helpers and tests use these pointers without testing them
        // again.
        ASSERT_TRUE(shooter && stage && camera && shooter->projectile);
    }
    Input& input() { return *rig.world().system<Input>(); }
    glm::vec2 screenPointOf(glm::vec3 world) { return glm::vec2(camera->worldToScreenPoint(world)); }
    glm::vec2 button() { return input().screenSize() * 0.5f; }
    glm::vec2 wall() { return screenPointOf({1.5f, 4.0f, 12}); }
    // Two pixels inside the top edge, as screen y grows upwards; the ray from there passes over
    // the wall.
    glm::vec2 sky() { return {input().screenSize().x * 0.5f, input().screenSize().y - 2}; }
    void tap(glm::vec2 p) {
        input().tap(p);
        rig.frames(1);
    }
    std::vector<Projectile*> seeds() { return rig.world().findComponents<Projectile>(true); }

    LevelRig rig;
    ProjectileShooter* shooter = nullptr;
    StageController* stage = nullptr;
    Camera* camera = nullptr;
};

} // namespace bramble::testing
