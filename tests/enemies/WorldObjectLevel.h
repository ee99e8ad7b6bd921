#pragma once
#include "support/LevelRig.h"

#include "enemies/CeillingGrabber.h"
#include "enemies/EnemyController.h"
#include "enemies/PlantMonster.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "shooting/ProjectileShooter.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"

#include <gtest/gtest.h>

#include <vector>

namespace bramble::testing {

constexpr double kFrame = 1.0 / 60;
constexpr double kTol = kFrame + 1e-6;

// A seed as the world sees it: gone after its first contact, as a real one switches itself off.
class SeedStandIn : public Component {
  protected:
    void onContact(const Contact&) override { object().destroy(); }
};

// Runs enemies' life sequences the way the stage controller does: on another object.
class Runner : public Component {};

// A room for world objects: a floor, a ceiling 4 units up, the camera far back (no enemy gets
// close enough to attack), the player with its plant run point, the stage controller with one
// stage root, and the shooter with the real vine and tomb templates. Enemies are added in code,
// either as the real template or as a plain one whose body part can sit anywhere.
class WorldObjectLevel : public ::testing::Test {
  protected:
    static constexpr float kCeiling = 4;

    explicit WorldObjectLevel(bool withLevelManager = false) : rig(withLevelManager) {}

    void open() {
        auto* db = rig.world().service<AssetDatabase>();
        rig.session().tombGO = {db->templateByName("Tomb_Oak")};
        rig.openLevel("Level_W" + std::to_string(opened++), [](Scene& s) {
            SceneObject* floor = s.createObject("Floor");
            floor->setPosition({0, -0.5f, 10});
            floor->addComponent<BoxCollider>()->size = {30, 1, 60};
            SceneObject* ceiling = s.createObject("Ceiling");
            ceiling->setPosition({0, kCeiling + 0.5f, 10});
            ceiling->addComponent<BoxCollider>()->size = {30, 1, 60};
            SceneObject* cam = s.createObject("Camera");
            cam->tag = "MainCamera";
            cam->setPosition({0, 1.6f, -30});
            cam->addComponent<Camera>();
            SceneObject* player = s.createObject("Player");
            player->setPosition({0, 0, -30});
            SceneObject* run = s.createObject("RunPoint", player);
            run->setPosition({-6, 0, -2});
            player->addComponent<PlayerController>()->plantRunPoint = run->handle();
            auto* stages = s.createObject("Stages")->addComponent<StageController>();
            stages->stageEnemies = {s.createObject("Stage0")->handle()};
            s.createObject("Runner")->addComponent<Runner>();
            s.createObject("Gun")->addComponent<ProjectileShooter>();
        });
        stage = rig.session().stageController.get();
        ASSERT_NE(stage, nullptr);
        root = stage->stageEnemies[0].get();
        runner = rig.world().findComponent<Runner>();
        ProjectileShooter* shooter = rig.session().shooter.get();
        ASSERT_NE(shooter, nullptr);
        shooter->pointObj = db->templateByName("VinePoint_Green");
        shooter->vineHolder = rig.world().createObject("Vines")->handle();
        shooter->layer = LayerMask{~0u};
    }

    // An enemy whose body part (a dynamic ball) sits at `part`, `own` being its object's position.
    EnemyController* plainEnemy(glm::vec3 own, glm::vec3 part, bool withJoint = false) {
        SceneObject* o = rig.world().createObject("Enemy", root);
        o->setPosition(own);
        SceneObject* b = rig.world().createObject("Body", o);
        b->tag = "Ragdoll";
        b->setPosition(part);
        b->addComponent<SphereCollider>()->radius = 0.15f;
        auto* body = b->addComponent<PhysicsBody>();
        body->mass = 5;
        if (withJoint) b->addComponent<ConfigurableJoint>()->linearMotion = JointMotion::Free;
        auto* e = o->addComponent<EnemyController>();
        e->vineGrabRB = body->handle<PhysicsBody>();
        e->tombGrowLayer = LayerMask{~0u};
        listed(e);
        return e;
    }
    // The real enemy template, standing at `at` facing the camera.
    EnemyController* realEnemy(glm::vec3 at) {
        auto* db = rig.world().service<AssetDatabase>();
        SceneObject* o = rig.world().instantiate(db->templateByName("Enemy"), at,
                                                 glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)), root);
        EXPECT_NE(o, nullptr);
        auto* e = o->getComponent<EnemyController>();
        rig.frames(1); // started: its puppet has its limbs
        listed(e);
        return e;
    }
    // A plant built like the template: its own collider off until Initialize, the model hidden and
    // at zero size, kinematic jaws with a fixed joint, and a hidden hint.
    PlantMonster* plant(glm::vec3 at, float reach = 2) {
        SceneObject* o = rig.world().createObject("Plant", root);
        o->setPosition(at);
        o->addComponent<SphereCollider>()->radius = 0.4f;
        o->getComponent<Collider>()->setEnabled(false);
        SceneObject* model = rig.world().createObject("Model", o);
        model->setLocalScale(glm::vec3(0));
        model->setActive(false);
        SceneObject* jaws = rig.world().createObject("Jaws", model);
        jaws->setLocalPosition({0, 0.6f, 0.4f});
        auto* body = jaws->addComponent<PhysicsBody>();
        body->isKinematic = true;
        auto* joint = jaws->addComponent<FixedJoint>();
        SceneObject* hint = rig.world().createObject("Hint", o);
        hint->setActive(false);
        auto* p = o->addComponent<PlantMonster>();
        p->grabDistance = reach;
        p->plantMonster = model->handle();
        p->grabJoint = joint->handle<FixedJoint>();
        p->onBoardGO = hint->handle();
        rig.frames(1);
        return p;
    }
    // Arms the plant and strikes it with a seed; returns once the seed has touched it.
    void wake(PlantMonster* p) {
        p->Initialize();
        seed(p->object().position() + glm::vec3(0, 0.2f, 0));
        ASSERT_GE(until([&] { return p->isActivated; }, 1), 0);
    }
    // A ceiling grabber just under the ceiling above (x, z), its pull point a little lower, with a
    // spring tied to the body part's own origin.
    CeillingGrabber* ceilingGrabber(float x, float z, float retract = 1) {
        SceneObject* o = rig.world().createObject("Grabber", root);
        o->setPosition({x, kCeiling - 0.2f, z});
        o->addComponent<SphereCollider>()->radius = 0.3f;
        o->addComponent<LineRenderer>()->width = 0.08f;
        SceneObject* pull = rig.world().createObject("PullPoint", o);
        pull->setLocalPosition({0, -0.3f, 0});
        auto* spring = pull->addComponent<SpringJoint>();
        spring->autoConfigureConnectedAnchor = false;
        spring->spring = 4000;
        spring->damper = 300;
        SceneObject* hint = rig.world().createObject("Hint", o);
        hint->setActive(false);
        auto* g = o->addComponent<CeillingGrabber>();
        g->pullPoint = pull->handle();
        g->retractSpeedMult = retract;
        g->onBoardGO = hint->handle();
        rig.frames(1);
        return g;
    }
    // Strikes a grabber from below and waits for the contact.
    bool strike(CeillingGrabber* g) {
        seed(g->object().position(), {0, -1, 0});
        return until([&] { return !g->col->enabled(); }, 0.5) >= 0;
    }

    void listed(EnemyController* e) { stage->currentEnemies.push_back(e->handle<EnemyController>()); }

    // A seed flying at `at` from a metre in front of it (from -Z).
    void seed(glm::vec3 at, glm::vec3 from = {0, 0, -1}) {
        SceneObject* s = rig.world().createObject("Seed");
        s->tag = "Projectile";
        s->setPosition(at + from);
        s->addComponent<SphereCollider>()->radius = 0.06f;
        auto* b = s->addComponent<PhysicsBody>();
        b->mass = 0.05f;
        b->useGravity = false;
        b->continuousDetection = true;
        b->setVelocity(-glm::normalize(from) * 30.0f);
        s->addComponent<SeedStandIn>();
        seeds.push_back(s->handle());
    }
    void clearSeeds() {
        for (auto& h : seeds)
            if (SceneObject* s = h.get()) s->destroy();
        seeds.clear();
    }

    double until(const std::function<bool()>& f, double limit = 30) { return rig.runUntil(f, limit); }

    LevelRig rig;
    int opened = 0;
    StageController* stage = nullptr;
    SceneObject* root = nullptr;
    Runner* runner = nullptr;
    std::vector<Handle<SceneObject>> seeds;
};

} // namespace bramble::testing
