/*
 * Tests the smaller level objects one by one: barrel, coin box, tap force, killer, mass changer
 * and mover. Each test builds a level through open(), passing a callback that adds its objects,
 * then sets things off by a direct call, a collision, a tap or the passing of frames, and checks
 * state, motion or the log. Kills and blast hits are read from log lines, so the exact text of
 * those lines matters here. Some tests open several levels on one rig, so they put the time scale
 * back and compare log counts with a baseline.
 */
#include "support/LevelRig.h"

#include "enemies/CoinBox.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyKiller.h"
#include "enemies/ExplosiveBarrel.h"
#include "enemies/ForceApplier.h"
#include "enemies/MassChanger.h"
#include "enemies/Movement.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "ui/UI_Manager.h"

#include <gtest/gtest.h>

#include <functional>

namespace bramble {
namespace {

using testing::LevelRig;

constexpr double kFrame = 1.0 / 60;
// One frame, plus a little for rounding: an event timed by stepping frames can be seen up to a
// frame late.
constexpr double kTol = kFrame + 1e-6;
// This has to be the layer of the template's limbs, or the barrel's limb mask would miss them.
constexpr int kRagdoll = 7;
constexpr int kEnemy = 8;

// A floor (top at y = 0) and a main camera at eye height looking along +Z; `build` adds the rest.
class WorldObjects : public ::testing::Test {
  protected:
    // `build` runs while the scene is being made, after the floor and the camera exist; the
    // counter gives every level of a test its own name.
    void open(std::function<void(Scene&)> build) {
        rig.openLevel("Level_W" + std::to_string(opened++), [build](Scene& s) {
            SceneObject* floor = s.createObject("Floor");
            floor->setPosition({0, -0.5f, 0});
            floor->addComponent<BoxCollider>()->size = {60, 1, 60};
            SceneObject* cam = s.createObject("Camera");
            cam->tag = "MainCamera";
            cam->setPosition({0, 1.6f, 0});
            cam->addComponent<Camera>();
            build(s);
        });
    }
    // A ragdoll enemy from the game's template, standing at `at`.
    static EnemyController* ragdoll(Scene& s, glm::vec3 at) {
        auto* db = s.world().service<AssetDatabase>();
        SceneObject* e = db->templateByName("Enemy")->build(s, nullptr);
        e->setPosition(at);
        return e->getComponent<EnemyController>();
    }
    // An enemy of `colliders` static boxes on the enemy layer, standing at `at`.
    static EnemyController* boxes(Scene& s, glm::vec3 at, int colliders) {
        SceneObject* root = s.createObject("BoxEnemy");
        root->setPosition(at);
        // Centres go up from 0.5 in steps of one, so two boxes sit at 0.5 and 1.5. The parts get
        // no PhysicsBody, and the controller goes on the root above the colliders.
        for (int i = 0; i < colliders; ++i) {
            SceneObject* part = s.createObject("Part", root);
            part->setLayer(kEnemy);
            part->setLocalPosition({0, 0.5f + float(i), 0});
            part->addComponent<BoxCollider>()->size = glm::vec3(0.4f);
        }
        return root->addComponent<EnemyController>();
    }
    // Counts over the whole log, so a test that has killed before takes a baseline first.
    int kills() { return rig.headless().log().count("KILL"); }
    int logged(const std::string& line) { return rig.headless().log().count(line); }
    void tap(glm::vec3 worldPoint) {
        Camera* cam = Camera::main(rig.world());
        // Input takes screen points, so the world point goes through the main camera first; the
        // frame that follows lets the tap be handled.
        rig.world().system<Input>()->tap(glm::vec2(cam->worldToScreenPoint(worldPoint)));
        rig.frames(1);
    }

    LevelRig rig{true};
    int opened = 0;
};

// A barrel 6 units ahead: radius 3, force 400, limbs on the ragdoll layer, targets on the enemy
// layer, an effect below it.
class Barrel : public WorldObjects {
  protected:
    void openBarrel(std::function<void(Scene&)> more) {
        open([more](Scene& s) {
            SceneObject* b = s.createObject("Barrel");
            b->tag = "Barrel";
            b->setPosition({0, 0.5f, 6});
            b->addComponent<SphereCollider>()->radius = 0.5f;
            SceneObject* fx = s.createObject("Blast", b);
            fx->setActive(false);
            auto* blast = b->addComponent<ExplosiveBarrel>();
            blast->radius = 3;
            blast->force = 400;
            blast->layerLimb = LayerMask::of(kRagdoll);
            blast->layerNav = LayerMask::of(kEnemy);
            blast->fx = fx->handle();
            more(s);
        });
        barrel = rig.world().findComponent<ExplosiveBarrel>();
        ASSERT_NE(barrel, nullptr);
    }
    ExplosiveBarrel* barrel = nullptr;
};

TEST_F(Barrel, WithNothingInTheBlastItStillGoesAndLogsZero) {
    openBarrel([](Scene&) {});
    // The effect starts as an inactive child of the barrel. The blast switches the barrel off, so
    // the effect has to be detached to be active in the hierarchy, which the null parent confirms.
    Handle<SceneObject> fx = barrel->fx;
    barrel->Explode();
    EXPECT_TRUE(barrel->hasExploded);
    EXPECT_FALSE(barrel->object().activeSelf());
    EXPECT_EQ(logged("Count of Hits: 0"), 1);
    ASSERT_TRUE(fx);
    EXPECT_TRUE(fx->activeInHierarchy()) << "the effect stays in the scene";
    EXPECT_EQ(fx->parent(), nullptr);
}

TEST_F(Barrel, CountsTargetCollidersAndDoomsEachEnemyOnce) {
    openBarrel([](Scene& s) {
        // Both boxes are within the radius of 3 (1 and about 1.41 from the barrel's centre); the
        // next enemy is 6 away.
        boxes(s, {1, 0, 6}, 2);
        boxes(s, {0, 0, 12}, 1); // out of reach
        SceneObject* stray = s.createObject("Stray");
        stray->setLayer(kEnemy);
        stray->setPosition({-1, 0.5f, 6});
        stray->addComponent<BoxCollider>()->size = glm::vec3(0.4f);
    });
    auto enemies = rig.world().findComponents<EnemyController>();
    barrel->Explode();
    // Two colliders of the near enemy and the stray one, which belongs to no enemy and is passed over.
    EXPECT_EQ(logged("Count of Hits: 3"), 1);
    EXPECT_NEAR(rig.runUntil([&] { return kills() > 0; }, 3), 1.0, kTol);
    // Two more seconds, so that a second kill for the same enemy's other collider would show in
    // the count.
    rig.run(2);
    EXPECT_EQ(kills(), 1);
    int dead = 0;
    for (auto* e : enemies)
        dead += e->isDead;
    EXPECT_EQ(dead, 1);
}

TEST_F(Barrel, FlingsLimbsAwayAndLeavesTheDeadDead) {
    for (bool deadFirst : {false, true}) {
        SCOPED_TRACE(deadFirst);
        EnemyController* enemy = nullptr;
        openBarrel([&](Scene& s) { enemy = ragdoll(s, {1.5f, 0, 6}); });
        RagdollPuppet* puppet = enemy->puppet.get();
        ASSERT_NE(puppet, nullptr);
        if (deadFirst) enemy->Kill(false, false);
        // Taken after the early kill, so that later kills alone would raise it.
        int killed = kills();
        rig.frames(2);
        barrel->Explode();
        rig.frames(3);
        int away = 0, limbs = 0;
        for (auto* m : enemy->object().getComponentsInChildren<MuscleHitReceiver>()) {
            auto* body = m->object().getComponent<PhysicsBody>();
            glm::vec3 d = m->object().position() - glm::vec3(0, 0.5f, 6);
            // Limbs farther out than the radius of 3 are left out, as the blast need not reach
            // them.
            if (glm::length(d) > 3) continue;
            ++limbs;
            // The part of the velocity that points away from the barrel; above 0.5 counts as
            // flung.
            away += glm::dot(body->velocity(), glm::normalize(d)) > 0.5f;
        }
        // Without this, having no limbs in range would pass the next check as 0 == 0.
        EXPECT_GT(limbs, 5);
        EXPECT_EQ(away, limbs);
        rig.run(2);
        EXPECT_EQ(kills(), killed) << "limbs are not targets here";
    }
}

TEST_F(Barrel, ASeedSetsItOffAndNothingElseDoes) {
    openBarrel([](Scene& s) {
        SceneObject* box = s.createObject("Box");
        // Its underside is at 1.85 and the barrel's top at 1, so it drops 0.85 before it touches.
        box->setPosition({0, 2, 6});
        box->addComponent<BoxCollider>()->size = glm::vec3(0.3f);
        box->addComponent<PhysicsBody>();
    });
    rig.run(1);
    EXPECT_FALSE(barrel->hasExploded) << "a box fell on it";
    SceneObject* seed = rig.world().createObject("Seed");
    seed->tag = "Projectile";
    seed->setPosition({0, 0.5f, 3});
    seed->addComponent<SphereCollider>()->radius = 0.06f;
    auto* body = seed->addComponent<PhysicsBody>();
    body->useGravity = false;
    // At 30 units a second the seed moves 0.5 a frame, about four times its own width, which could
    // skip a contact without continuous detection.
    body->continuousDetection = true;
    body->setVelocity({0, 0, 30});
    // Above zero rules out both a timeout, which is negative, and a barrel that had already gone
    // off.
    EXPECT_GT(rig.runUntil([&] { return barrel->hasExploded; }, 1), 0);
    EXPECT_EQ(logged("Count of Hits: 0"), 1);
}

TEST_F(WorldObjects, ACoinBoxPaysOnceASecondAfterItIsSwitchedOn) {
    rig.session().cash = 10;
    open([](Scene& s) {
        s.createObject("UI")->addComponent<UI_Manager>();
        SceneObject* box = s.createObject("CoinBox");
        SceneObject* coins = s.createObject("Coins", box);
        // The coins start off, the spark and the hint on: the reverse of what switching the box on
        // must give.
        coins->setActive(false);
        auto* spark = s.createObject("Spark", box)->addComponent<ParticleSystem>();
        spark->playOnAwake = true;
        spark->looping = true;
        SceneObject* hint = s.createObject("Hint", box);
        auto* cb = box->addComponent<CoinBox>();
        cb->coinParticles = coins->handle();
        cb->sparkPS = spark->handle<ParticleSystem>();
        cb->onBoarding = hint->handle();
        cb->setEnabled(false);
    });
    CoinBox* box = rig.world().findComponent<CoinBox>(true);
    // Twice the one-second delay, so a payment begun too early would have arrived by now.
    rig.run(2);
    EXPECT_EQ(rig.session().cash, 10) << "not before it is switched on";
    ASSERT_TRUE(box->sparkPS->isPlaying());
    box->setEnabled(true);
    rig.frames(1);
    EXPECT_TRUE(box->coinParticles->activeSelf());
    EXPECT_FALSE(box->sparkPS->isPlaying());
    EXPECT_FALSE(box->onBoarding->activeSelf());
    EXPECT_NEAR(rig.runUntil([&] { return rig.session().cash != 10; }, 3), 1.0, kTol);
    // One payment of 50 on top of the 10 held at the start.
    EXPECT_EQ(rig.session().cash, 60);
    box->setEnabled(false);
    rig.frames(1);
    box->setEnabled(true);
    rig.run(3);
    EXPECT_EQ(rig.session().cash, 60) << "its start runs once";
}

TEST_F(WorldObjects, ATapKnocksOnlyARagdollLimbWithinReach) {
    struct Case {
        const char* name;
        float enemyZ;
        bool aimAtFloor;
        bool knocked;
    };
    // The camera stands at z = 0, so these cases put the end of the reach somewhere between about
    // 8 and 25 units.
    for (Case c : {Case{"limb at 8", 8, false, true}, Case{"limb at 25", 25, false, false},
                   Case{"the floor", 8, true, false}}) {
        SCOPED_TRACE(c.name);
        EnemyController* enemy = nullptr;
        open([&](Scene& s) {
            enemy = ragdoll(s, {0, 0, c.enemyZ});
            auto* fa = s.createObject("Force")->addComponent<ForceApplier>();
            // All layers are let through, so the floor case turns on what was hit and not on the
            // mask.
            fa->layerAffect = LayerMask::all();
        });
        rig.frames(2);
        RagdollPuppet* puppet = enemy->puppet.get();
        SceneObject* spine = puppet->limb(LimbId::Spine);
        // The floor point is 1.5 to the side of the enemy, so the tap's ray passes it by.
        tap(c.aimAtFloor ? glm::vec3(1.5f, 0, 6) : spine->position());
        bool loose = false;
        for (int i = 0; i < int(puppet->limbs().size()); ++i)
            loose = loose || puppet->limbLoose(i);
        EXPECT_EQ(loose, c.knocked);
    }
}

TEST_F(WorldObjects, AnEnemyKillerKillsTheLivingThatTouchIt) {
    for (bool deadFirst : {false, true}) {
        SCOPED_TRACE(deadFirst);
        EnemyController* enemy = nullptr;
        open([&](Scene& s) {
            SceneObject* spikes = s.createObject("Spikes");
            spikes->setPosition({0, 0.05f, 5});
            spikes->addComponent<BoxCollider>()->size = {2, 0.1f, 2};
            spikes->addComponent<EnemyKiller>();
            SceneObject* e = s.createObject("Faller");
            e->setPosition({0, 1, 5});
            e->addComponent<BoxCollider>()->size = glm::vec3(0.4f);
            e->addComponent<PhysicsBody>();
            enemy = e->addComponent<EnemyController>();
        });
        if (deadFirst) enemy->Kill(false, false);
        // Taken after the early kill: a living faller must add one, a dead one none.
        int before = kills();
        rig.run(1.5);
        EXPECT_TRUE(enemy->isDead);
        EXPECT_EQ(kills() - before, deadFirst ? 0 : 1);
    }
}

TEST_F(WorldObjects, AMassChangerScalesTheBodiesPresentAtItsStart) {
    for (float mult : {1.0f, 2.5f}) {
        SCOPED_TRACE(mult);
        PhysicsBody *a = nullptr, *b = nullptr;
        open([&](Scene& s) {
            SceneObject* root = s.createObject("Heavy");
            a = root->addComponent<PhysicsBody>();
            a->mass = 2;
            SceneObject* child = s.createObject("Child", root);
            // The body of an inactive child must be scaled too: at 2.5 its 3 becomes 7.5, as the
            // root's 2 becomes 5.
            child->setActive(false);
            b = child->addComponent<PhysicsBody>();
            b->mass = 3;
            root->addComponent<MassChanger>()->massMult = mult;
        });
        EXPECT_FLOAT_EQ(a->mass, 2 * mult);
        EXPECT_FLOAT_EQ(b->mass, 3 * mult);
        auto* late = a->object().addComponent<PhysicsBody>();
        rig.frames(2);
        EXPECT_FLOAT_EQ(late->mass, 1) << "once, at start";
    }
}

TEST_F(WorldObjects, MovementRunsInGameTime) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        Movement* m = nullptr;
        open([&](Scene& s) { m = s.createObject("Platform")->addComponent<Movement>(); });
        m->movementVector = {2, 0, -1};
        rig.world().time().setTimeScale(scale);
        glm::vec3 from = m->object().position();
        rig.frames(60); // a second of real time
        glm::vec3 moved = m->object().position() - from;
        // At half speed, 2 units a second for one real second gives 1. The tolerance of 0.05 is a
        // little more than one frame's move of 2/60, about 0.033.
        EXPECT_NEAR(moved.x, 2 * scale, 0.05f);
        EXPECT_NEAR(moved.z, -1 * scale, 0.05f);
        // The rig outlives the level, so the scale is put back before the next one opens.
        rig.world().time().setTimeScale(1);
    }
}

} // namespace
} // namespace bramble
