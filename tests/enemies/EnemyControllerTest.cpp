/*
 * Runs enemies built in code through their life in simulated time and checks when they attack, are
 * cancelled and die. A test calls open, which builds a fresh level from EnemySpec values and
 * refills player, runner, goal and all. It then picks an enemy, starts its life sequence with arm
 * where attacks or the time-out matter, and advances the clock with until or the rig. Counted from
 * arm, an enemy standing in reach starts its attack after 1 s, has isAttacking set at 1.5 s and
 * kills the player at 3 s; the time-out kills the enemy at 16 s.
 */
#include "support/LevelRig.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/physics/WalkControl.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Animator.h"
#include "stage/PlayerController.h"

#include <gtest/gtest.h>

#include <functional>

namespace bramble {
namespace {

using testing::LevelRig;

constexpr double kFrame = 1.0 / 60;
// Events are seen only at frame ends, so a measured time can be off by one frame; the extra 1e-6
// absorbs rounding in the summed frame times.
constexpr double kTol = kFrame + 1e-6;

// Runs an enemy's life sequence the way the stage controller does: on another object.
class Runner : public Component {};

// The defaults put an enemy at z 20, twice the attack reach of about 10, so a test that wants an
// attack has to move it closer.
struct EnemySpec {
    glm::vec3 position{0, 0, 20};
    float health = 2;
    float maxHealthFactor = 2.0f; // the designer's cap on the health step
    bool walks = false;           // with a walk control aimed at the goal
    bool boss = false;
    bool choker = false;
};

// A floor, the camera at the origin looking down +Z, the player, a goal object for walkers, and
// enemies built in code (puppet, walk control, animator, hat, boots and materials).
class Enemies : public ::testing::Test {
  protected:
    // The step goes into the session before the level opens, because the enemies have already
    // scaled their health by the time this returns. Specs are captured by value, so the builder
    // doesn't depend on the caller's list.
    void open(std::vector<EnemySpec> specs, int hpScaleMult = 0) {
        rig.session().hpScaleMult = hpScaleMult;
        // The counter gives each level its own name, since several tests open one level per case
        // in a loop.
        rig.openLevel("Level_E" + std::to_string(opened++), [this, specs](Scene& s) {
            SceneObject* floor = s.createObject("Floor");
            floor->setPosition({0, -0.5f, 10});
            floor->addComponent<BoxCollider>()->size = {30, 1, 60};
            SceneObject* cam = s.createObject("Camera");
            cam->tag = "MainCamera";
            cam->setPosition({0, 1.6f, 0});
            cam->addComponent<Camera>();
            SceneObject* playerObj = s.createObject("Player");
            playerObj->addComponent<Animator>();
            playerObj->addComponent<PlayerController>();
            SceneObject* goalObj = s.createObject("Goal");
            goalObj->setPosition({0, 0, 4});
            s.createObject("Runner")->addComponent<Runner>();
            for (const EnemySpec& e : specs)
                build(s, e, goalObj);
        });
        player = rig.session().playerCtrl.get();
        runner = rig.world().findComponent<Runner>();
        goal = rig.world().findObject("Goal");
        // Tests address enemies by their place in the spec list, so this relies on the search
        // returning them in creation order. The raw pointers are replaced on each open; a test
        // that opens again must fetch its enemies anew.
        all = rig.world().findComponents<EnemyController>();
        // A failed assertion here leaves only this helper, not the calling test.
        ASSERT_EQ(all.size(), specs.size());
    }
    // The controller is added after the parts it refers to, and its fields are filled after
    // addComponent. Its setup therefore has to run later than this function, or it would miss the
    // spec's health and cap.
    void build(Scene& s, const EnemySpec& spec, SceneObject* goalObj) {
        SceneObject* obj = s.createObject("Enemy");
        obj->setPosition(spec.position);
        auto* puppet = obj->addComponent<RagdollPuppet>();
        WalkControl* walk = nullptr;
        if (spec.walks) {
            walk = obj->addComponent<WalkControl>();
            walk->target = goalObj->handle();
            walk->speed = 2.5f;
            walk->stoppingDistance = 0.5f;
            // The walk control starts switched off, so a walker doesn't set out before its life
            // sequence is started.
            walk->setEnabled(false);
        }
        auto* anim = obj->addComponent<Animator>();
        SceneObject* hat = s.createObject("Hat", obj);
        hat->setLocalPosition({0, 1.85f, 0});
        auto* hatCol = hat->addComponent<BoxCollider>();
        hatCol->size = glm::vec3(0.3f);
        // The collider is off while the hat is worn; DropHat is expected to switch it on.
        hatCol->setEnabled(false);
        SceneObject* boots = s.createObject("Boots", obj);
        SceneObject* body = s.createObject("Body", obj);
        auto* bodyR = body->addComponent<MeshRenderer>();
        // Tests compare materials by pointer, so base, hurt, dead and dead-shoe materials are
        // separate shared objects. The shoe renderer gets none here and is checked only after
        // death.
        bodyR->setSharedMaterial(baseMat);
        auto* shoeR = boots->addComponent<MeshRenderer>();

        auto* e = obj->addComponent<EnemyController>();
        e->health = spec.health;
        e->maxHealthFactor = spec.maxHealthFactor;
        e->isBoss = spec.boss;
        e->puppet = puppet->handle<RagdollPuppet>();
        e->anim = anim->handle<Animator>();
        if (walk) e->controlAI = walk->handle<WalkControl>();
        e->hat = hat->handle();
        e->hatCol = hatCol->handle<Collider>();
        e->boots = boots->handle();
        e->bodyRenderer = bodyR->handle<MeshRenderer>();
        e->shoeRenderer = shoeR->handle<MeshRenderer>();
        e->baseBodyMat = baseMat;
        e->attackedBodyMat = hurtMat;
        e->deadBodyMat = deadMat;
        e->deadShoeMat = deadShoeMat;
        if (spec.choker) e->vineChokerGO = s.createObject("Choker", obj)->handle();
    }
    EnemyController& enemy(size_t i = 0) { return *all.at(i); }
    // The routine belongs to the runner rather than to the enemy, so stopping an attack on death
    // can't rely on the life sequence being the enemy's own routine.
    void arm(EnemyController& e) { runner->startRoutine(e.Initialize()); }
    // The player's death is read from the animator's "Score" flag. A missing player or animator
    // counts as not dying.
    bool playerDying() { return player && player->anim && player->anim->getBool("Score"); }
    int actionIndex(EnemyController& e) { return e.anim->getInteger("ActionIndex"); }
    // Gives the simulated seconds that passed until the condition held, or a negative number if
    // the limit ran out first. Tests read "never happened" as a result below 0.
    double until(const std::function<bool()>& f, double limit = 30) { return rig.runUntil(f, limit); }

    LevelRig rig;
    int opened = 0;
    MaterialRef baseMat = std::make_shared<Material>("Lit", "Enemy");
    MaterialRef hurtMat = std::make_shared<Material>("Lit", "EnemyHurt");
    MaterialRef deadMat = std::make_shared<Material>("Lit", "EnemyDead");
    MaterialRef deadShoeMat = std::make_shared<Material>("Lit", "EnemyDeadShoe");
    PlayerController* player = nullptr;
    Runner* runner = nullptr;
    SceneObject* goal = nullptr;
    std::vector<EnemyController*> all;
};

TEST_F(Enemies, HealthStepScalesTheDesignedHealthOnceUpToTheCap) {
    // The stored step keeps growing with the rounds; the factor enemies take from it stops at the
    // cap, so round twenty plays like round three instead of being unwinnable. A cap below 1 never
    // makes enemies weaker than designed.
    struct Case {
        float health;
        int step;
        float cap;
        float expect;
    };
    // The expected health is health * max(1, min(1 + step / 2, cap)). Health 2 at step 18 would
    // have factor 10, but cap 2 makes it 4; health 1 at step 4 with cap 10 keeps factor 3; cap 0.5
    // is raised to 1, so 2 stays 2.
    for (Case c :
         {Case{2, 0, 2, 2}, Case{2, 1, 2, 3}, Case{2, 2, 2, 4}, Case{3, 1, 2, 4.5f}, Case{1, 4, 2, 2},
          Case{2, 18, 2, 4}, Case{1, 4, 10, 3}, Case{2, 3, 1.25f, 2.5f}, Case{2, 5, 0.5f, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.health << " at step " << c.step << ", cap " << c.cap);
        open({{.health = c.health, .maxHealthFactor = c.cap}}, c.step);
        EXPECT_FLOAT_EQ(enemy().health, c.expect);
        EXPECT_EQ(rig.session().hpScaleMult, c.step) << "the stored step is not touched";
        // Later frames must not apply the factor again.
        rig.frames(10);
        EXPECT_FLOAT_EQ(enemy().health, c.expect);
    }
}

TEST_F(Enemies, FillsItsCollidersAndBodiesAndTakesTheSpineForItsPosition) {
    open({{}});
    EnemyController& e = enemy();
    RagdollPuppet* puppet = e.puppet.get();
    EXPECT_EQ(e.rigidbodies.size(), puppet->limbs().size());
    // The hat's collider is counted although it is switched off at this point.
    EXPECT_EQ(e.colliders.size(), puppet->limbs().size() + 1) << "the limbs and the hat";
    EXPECT_GE(e.colliders.size(), e.rigidbodies.size());
    EXPECT_EQ(e.vineGrabRB.get(), puppet->limbBody(LimbId::Spine));
}

TEST_F(Enemies, HealthTestKillsAtZeroUnlessSeized) {
    open({{.health = 1}, {.health = 1}, {.health = 1}});
    enemy(0).health = 0;     // exactly 0: dead on the next frame
    enemy(1).health = 0.01f; // still alive
    enemy(2).health = -1;
    enemy(2).vineGrabbed = true; // a ceiling grabber holds it
    rig.frames(1);
    EXPECT_TRUE(enemy(0).isDead);
    EXPECT_FALSE(enemy(1).isDead);
    EXPECT_FALSE(enemy(2).isDead);
    EXPECT_FALSE(enemy(0).puppet->isAlive());
    EXPECT_EQ(enemy(0).bodyRenderer->sharedMaterial(), deadMat);
    EXPECT_EQ(enemy(0).shoeRenderer->sharedMaterial(), deadShoeMat);
    // Being held blocks only the enemy's own health test; a direct Kill still works.
    enemy(2).Kill(true, false); // the grabber's pull ends
    EXPECT_TRUE(enemy(2).isDead);
}

TEST_F(Enemies, ASecondKillDoesNothing) {
    open({{}});
    enemy().Kill(false, false);
    enemy().Kill(false, true);
    enemy().Kill(true, false);
    // The log line stands for the death itself, so one entry after three calls with different
    // arguments shows that the later two returned without effect.
    EXPECT_EQ(rig.headless().log().count("KILL"), 1);
}

TEST_F(Enemies, BossesKeepHatAndBootsOthersLoseEachHalfTheTime) {
    std::vector<EnemySpec> specs;
    for (int i = 0; i < 40; ++i)
        specs.push_back({.position = {float(i % 8) - 4, 0, 20.0f + float(i / 8)}});
    for (int i = 0; i < 10; ++i)
        specs.push_back({.position = {float(i) - 5, 0, 30}, .boss = true});
    open(specs);
    int hats = 0, boots = 0;
    for (size_t i = 0; i < 40; ++i) {
        hats += enemy(i).hat->activeSelf();
        boots += enemy(i).boots->activeSelf();
    }
    // With even odds, 40 enemies give 20 hats on average with a standard deviation of about 3.2.
    // The limits of 9 to 31 lie more than three deviations away, so chance alone rarely fails the
    // test, while a part that is kept or dropped every time does.
    EXPECT_GT(hats, 8);
    EXPECT_LT(hats, 32);
    EXPECT_GT(boots, 8);
    EXPECT_LT(boots, 32);
    for (size_t i = 40; i < 50; ++i) {
        EXPECT_TRUE(enemy(i).hat->activeSelf());
        EXPECT_TRUE(enemy(i).boots->activeSelf());
    }
}

TEST_F(Enemies, AnArmedEnemyWithinReachKillsThePlayerTwoSecondsAfterStopping) {
    struct Case {
        float distance;
        bool attacks;
    };
    for (Case c : {Case{6, true}, Case{9.5f, true}, Case{10.5f, false}, Case{14, false}}) {
        SCOPED_TRACE(c.distance);
        // vineGrabRB sits about 1.1 above the feet; the camera 1.6: measure horizontally at that height.
        open({{.position = {0, 0, 0}}});
        EnemyController& e = enemy();
        glm::vec3 grab = e.vineGrabRB->object().position();
        glm::vec3 cam = Camera::main(rig.world())->object().position();
        float dy = grab.y - cam.y;
        // The reach is a straight line between two points at different heights, so the height
        // difference is taken out: for distance 6 and a difference of 0.5, z is sqrt(36 - 0.25),
        // about 5.98.
        float z = std::sqrt(c.distance * c.distance - dy * dy);
        e.object().setPosition({0, 0, z});
        rig.frames(1);
        arm(e); // stands still: no walk control
        // The 20 s limit outlasts the 16 s time-out, so the out-of-reach cases can also check that
        // the enemy has been killed by then.
        double died = until([&] { return playerDying(); }, 20);
        if (c.attacks) {
            // Armed 1 s after the start; attack 0.5 s later; the player dies 1.5 s after that.
            EXPECT_NEAR(died, 3.0, kTol);
            EXPECT_EQ(actionIndex(e), 1);
        } else {
            EXPECT_LT(died, 0);
            EXPECT_TRUE(e.isDead) << "killed by the time-out";
            EXPECT_FALSE(e.attackRoutine);
        }
    }
}

TEST_F(Enemies, TheStageTimeOutKillsSixteenSecondsAfterTheStart) {
    // At z 30 both enemies are out of reach, so no attack interferes with the timing.
    open({{.position = {0, 0, 30}}, {.position = {2, 0, 30}}});
    arm(enemy(0));
    rig.run(5);
    arm(enemy(1));
    double t = until([&] { return enemy(0).isDead; });
    // The first was armed 5 s ago, so 11 s remain. The second started 5 s later and must die 5 s
    // after the first, which shows that each enemy counts from its own start.
    EXPECT_NEAR(t, 11.0, kTol);
    EXPECT_FALSE(enemy(1).isDead);
    EXPECT_NEAR(until([&] { return enemy(1).isDead; }), 5.0, kTol);
    EXPECT_EQ(rig.headless().log().count("KILL"), 2);
}

TEST_F(Enemies, KillingTheEnemyStopsItsAttack) {
    open({{.position = {0, 0, 6}}});
    arm(enemy());
    until([&] { return enemy().isAttacking; });
    // The blow lands 1.5 s after isAttacking is set, so the kill comes with half a second left.
    // Waiting 3 s goes well past that moment.
    rig.run(1.0);
    enemy().Kill(false, false);
    EXPECT_LT(until([&] { return playerDying(); }, 3), 0);
}

// A ceiling grabber marks its enemy held on the strike: from then on it never kills the player,
// whether it was seized before its attack, in the wind-up or with its arms up.
TEST_F(Enemies, AnEnemyHeldByACeilingGrabberNeverAttacks) {
    struct Case {
        const char* name;
        double grabAfterAttackStart; // < 0: held before it was armed
    };
    // The attack sets isAttacking at 0.5 s and lands at 2 s, so 0.25 falls before the first mark
    // and 1.2 between the two.
    for (Case c : {Case{"before", -1}, Case{"wind-up", 0.25}, Case{"arms up", 1.2}}) {
        SCOPED_TRACE(c.name);
        open({{.position = {0, 0, 6}}});
        EnemyController& e = enemy();
        if (c.grabAfterAttackStart < 0) {
            e.vineGrabbed = true;
            arm(e);
        } else {
            arm(e);
            ASSERT_GE(until([&] { return bool(e.attackRoutine); }, 3), 0);
            rig.run(c.grabAfterAttackStart);
            e.vineGrabbed = true;
        }
        EXPECT_LT(until([&] { return playerDying(); }, 5), 0);
        EXPECT_FALSE(e.isAttacking);
        // A started attack leaves its routine handle set even when the hold defeats it, while an
        // enemy held before arming never gets one. The handle alone therefore doesn't mean that a
        // blow is coming.
        EXPECT_EQ(bool(e.attackRoutine), c.grabAfterAttackStart >= 0);
        EXPECT_NE(actionIndex(e), 1);
    }
}

TEST_F(Enemies, AVineHitCancelsOnlyOnceTheWindUpHasBegun) {
    struct Case {
        double hitAfterStart; // seconds after the attack sequence began
        bool playerDies;
    };
    // The border is the 0.5 s mark where isAttacking is set: a hit at 0.25 s changes nothing, one
    // at 0.6 s cancels, and 1.9 s is still just before the blow at 2 s.
    for (Case c : {Case{0.25, true}, Case{0.6, false}, Case{1.9, false}}) {
        SCOPED_TRACE(c.hitAfterStart);
        open({{.position = {0, 0, 6}}});
        arm(enemy());
        until([&] { return bool(enemy().attackRoutine); });
        enemy().health = 100; // the vine's damage alone doesn't kill it
        rig.run(c.hitAfterStart);
        enemy().ApplyVineCreepDagame();
        EXPECT_FALSE(enemy().isDead);
        EXPECT_EQ(until([&] { return playerDying(); }, 3) >= 0, c.playerDies);
        if (!c.playerDies) {
            // Unlike the cancel by walking, which resets ActionIndex to -1, a vine hit leaves it
            // at 1.
            EXPECT_EQ(actionIndex(enemy()), 1) << "the sequence ends without effect";
        }
    }
}

TEST_F(Enemies, AWalkerAttacksOnlyOnceItStopsAndNeverAgainAfterACancel) {
    open({{.position = {0, 0, 14}, .walks = true}});
    EnemyController& e = enemy();
    WalkControl& walk = *e.controlAI;
    arm(e);
    ASSERT_GT(until([&] { return walk.navigatorState() == NavigatorState::OnPath; }, 3), 0);
    int framesInReach = 0;
    while (walk.navigatorState() == NavigatorState::OnPath && rig.now() < 15) {
        rig.frames(1);
        // On the frame it stops, the attack may begin at once, so that frame is left out of the
        // check below.
        if (walk.navigatorState() != NavigatorState::OnPath) break;
        float d =
            glm::distance(e.vineGrabRB->object().position(), Camera::main(rig.world())->object().position());
        if (d < 10 && e.activated) {
            ++framesInReach;
            EXPECT_FALSE(e.attackRoutine) << "no attack while walking a path inside the reach";
        }
    }
    // It enters the reach near z 10 and stops near 4.5. At speed 2.5 that is roughly 2.2 s or 130
    // frames, so a count above 30 proves that the check in the loop really ran.
    EXPECT_GT(framesInReach, 30);
    EXPECT_NE(walk.navigatorState(), NavigatorState::OnPath);
    // Started on the first frame it stands; isAttacking 0.5 s later.
    ASSERT_GT(until([&] { return e.isAttacking; }, 1), 0);
    // It walks again before the blow lands: the attack is cancelled for good.
    goal->setPosition({1.5f, 0, 7});
    walk.setTarget(goal->handle());
    ASSERT_GT(until([&] { return walk.navigatorState() == NavigatorState::OnPath; }, 1), 0);
    // One more frame lets the enemy notice that it is on a path again.
    rig.frames(1);
    EXPECT_EQ(actionIndex(e), -1);
    EXPECT_FALSE(e.isAttacking);
    ASSERT_GT(until([&] { return walk.navigatorState() != NavigatorState::OnPath; }, 5), 0);
    EXPECT_LT(until([&] { return playerDying(); }, 4), 0)
        << "stopped within reach again, but no second attack";
}

TEST_F(Enemies, TwoAttacksEndingTogetherEachKillThePlayer) {
    open({{.position = {-1, 0, 6}}, {.position = {1, 0, 6}}});
    arm(enemy(0));
    arm(enemy(1));
    // Both were armed on the same frame, so both blows fall together; the second must cope with a
    // player who is already dying.
    ASSERT_GT(until([&] { return playerDying(); }, 5), 0);
    EXPECT_FALSE(enemy(0).isDead);
    EXPECT_FALSE(enemy(1).isDead);
}

TEST_F(Enemies, VineGrabKillsThePuppetAndShowsTheChoker) {
    open({{.choker = true}, {.position = {2, 0, 20}}});
    EnemyController& with = enemy(0);
    EnemyController& without = enemy(1);
    SceneObject* choker = with.vineChokerGO.get();
    EXPECT_FALSE(choker->activeSelf());
    // The choker waits hidden at zero scale, so it can grow from nothing when shown.
    EXPECT_EQ(choker->localScale(), glm::vec3(0));
    with.VineGrab();
    without.VineGrab(); // no choker: the rest still happens
    for (EnemyController* e : {&with, &without}) {
        EXPECT_FALSE(e->puppet->isAlive());
        EXPECT_FALSE(e->isDead) << "dead only when the grabber's pull ends";
        EXPECT_EQ(e->bodyRenderer->sharedMaterial(), hurtMat);
    }
    EXPECT_TRUE(choker->activeSelf());
    // At 0.25 s the growth must be under way, neither skipped nor finished; by 0.6 s in total it
    // has to be complete.
    rig.run(0.25);
    EXPECT_GT(choker->localScale().x, 0.05f);
    EXPECT_LT(choker->localScale().x, 0.95f);
    rig.run(0.35);
    EXPECT_FLOAT_EQ(choker->localScale().x, 1.0f);
}

TEST_F(Enemies, DropHatLetsTheHatFallAsADroppable) {
    // A boss is used because an ordinary enemy may have lost its hat by chance.
    open({{.boss = true}});
    EnemyController& e = enemy();
    SceneObject* hat = e.hat.get();
    glm::vec3 at = hat->position();
    e.DropHat();
    EXPECT_EQ(hat->parent(), nullptr);
    EXPECT_EQ(hat->tag, "Droppable");
    EXPECT_TRUE(e.hatCol->enabled());
    // Detaching must keep the world position, or the hat would jump to its old local offset of
    // 1.85 above the origin.
    EXPECT_NEAR(glm::distance(hat->position(), at), 0.0f, 1e-5f);
}

} // namespace
} // namespace bramble
