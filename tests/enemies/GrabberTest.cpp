#include "WorldObjectLevel.h"

#include "enemies/CoinBox.h"
#include "enemies/FloorGrabber.h"
#include "enemies/Pointer.h"
#include "platform/physics/RagdollPuppet.h"

namespace bramble::testing {
namespace {

constexpr double kStep = 0.02; // the fixed physics step

class Grabbers : public WorldObjectLevel {
  protected:
    Grabbers() : WorldObjectLevel(true) {}

    // The moment the spring is tied, after the vine has reached the part.
    double untilTied(CeillingGrabber* g, double limit = 4) {
        return until([&] { return bool(g->joint->connectedBody); }, limit);
    }
};

TEST_F(Grabbers, TwoCeilingGrabbersSeizeDifferentEnemies) {
    open();
    EnemyController* nearest = plainEnemy({0, 0, 10}, {0, 0.15f, 10});
    EnemyController* next = plainEnemy({3, 0, 10}, {3, 0.15f, 10});
    CeillingGrabber* a = ceilingGrabber(0, 10);
    CeillingGrabber* b = ceilingGrabber(0.5f, 10);
    ASSERT_TRUE(strike(a));
    EXPECT_EQ(a->grabEnemy.get(), nearest);
    EXPECT_TRUE(nearest->vineGrabbed);
    ASSERT_TRUE(strike(b));
    EXPECT_EQ(b->grabEnemy.get(), next);
    EXPECT_EQ(b->grabRB.get(), next->vineGrabRB.get());
}

// The grabber goes by the enemies' own positions, the plant monster by their body parts.
TEST_F(Grabbers, TheGrabberAndThePlantMonsterMeasureFromDifferentPoints) {
    open();
    EnemyController* byOwn = plainEnemy({0.5f, 0, 10}, {6, 0.15f, 10});
    EnemyController* byBody = plainEnemy({5, 0, 10}, {1.5f, 0.15f, 10});
    PlantMonster* p = plant({0, 0, 10}, 0.5f);
    CeillingGrabber* g = ceilingGrabber(0, 10);
    p->FindTarget();
    EXPECT_EQ(p->target.get(), byBody);
    ASSERT_TRUE(strike(g));
    EXPECT_EQ(g->grabEnemy.get(), byOwn);
}

// The vine grows down for 1 / extendSpeedMult s, then the winch takes 0.5 s plus the distance over
// retractSpeedMult, and the enemy dies up there. A part with no configurable joint is pulled all
// the same.
TEST_F(Grabbers, TheWinchTakesItsDistanceOverTheRetractSpeedAfterHalfASecond) {
    struct Case {
        bool withJoint;
        float retract;
    };
    for (Case c : {Case{true, 1}, Case{false, 2.5f}}) {
        SCOPED_TRACE(c.withJoint);
        open();
        EnemyController* e = plainEnemy({0, 0, 10}, {0, 0.15f, 10}, c.withJoint);
        CeillingGrabber* g = ceilingGrabber(0, 10, c.retract);
        g->extendSpeedMult = 2;
        rig.run(0.3); // the ball settles
        ASSERT_TRUE(strike(g));
        double struck = rig.now();
        EXPECT_FALSE(g->isActivated);
        ASSERT_GE(untilTied(g), 0);
        EXPECT_NEAR(rig.now() - struck, 1 + 1 / 2.0, 2 * kTol);
        EXPECT_EQ(bool(g->enemyJoint), c.withJoint);
        EXPECT_EQ(g->joint->connectedBody.get(), e->vineGrabRB.get());
        float distance = glm::distance(g->pullPoint->position(), e->vineGrabRB->object().position());
        EXPECT_NEAR(g->joint->maxDistance, distance, 1e-4f);
        EXPECT_NEAR(glm::distance(g->line->points[1], e->vineGrabRB->object().position()), 0, 0.05f);
        double tied = rig.now();

        ASSERT_GE(until([&] { return e->isDead; }, 10), 0);
        EXPECT_NEAR(rig.now() - tied, 0.5 + distance / c.retract, 2 * kTol + kStep);
        EXPECT_LE(g->joint->maxDistance, 0);
        EXPECT_GT(g->joint->maxDistance, -float(kStep) * c.retract);
        EXPECT_LT(glm::distance(e->vineGrabRB->object().position(), g->pullPoint->position()), 0.3f);
        EXPECT_FALSE(g->line->enabled());
    }
}

// Hanging, an enemy with no health left isn't killed by its health test: the winch's end kills it
// and its tree hangs from the ceiling; or its stage time-out comes first, its burial looks for a
// floor below the hanging body (none within reach), and the winch's later kill does nothing.
TEST_F(Grabbers, ASeizedEnemyDiesWhenTheWinchEndsOrByItsTimeOutFirst) {
    struct Case {
        const char* name;
        float retract;
        bool treeOnTheCeiling;
    };
    for (Case c : {Case{"winch first", 1, true}, Case{"time-out first", 0.1f, false}}) {
        SCOPED_TRACE(c.name);
        open();
        EnemyController* e = realEnemy({0, 0, 10});
        runner->startRoutine(e->Initialize()); // dies 16 s from now
        double lifeStart = rig.now();
        CeillingGrabber* g = ceilingGrabber(0, 10, c.retract);
        ASSERT_TRUE(strike(g));
        ASSERT_GE(untilTied(g), 0);
        e->health = 0;
        rig.frames(2);
        EXPECT_FALSE(e->isDead);
        EXPECT_FALSE(e->puppet->isAlive()); // limp in the vine's grip

        ASSERT_GE(until([&] { return e->isDead; }, 30), 0);
        double diedAt = rig.now() - lifeStart;
        if (c.treeOnTheCeiling) {
            EXPECT_LT(diedAt, 10);
            EXPECT_FALSE(g->line->enabled());
        } else {
            EXPECT_NEAR(diedAt, 16, 2 * kTol);
            EXPECT_TRUE(g->line->enabled()); // still winching
        }
        rig.headless().log().clear();
        rig.run(1.5);
        EXPECT_EQ(rig.headless().log().contains("Grow tree"), c.treeOnTheCeiling);
        if (!c.treeOnTheCeiling) {
            ASSERT_GE(until([&] { return !g->line->enabled(); }, 30), 0);
            rig.run(1.5);
            EXPECT_FALSE(rig.headless().log().contains("Grow tree"));
            EXPECT_FALSE(rig.headless().log().contains("KILL"));
        }
    }
}

TEST_F(Grabbers, ASecondSeedDuringTheActivationPassesThrough) {
    open();
    EnemyController* first = plainEnemy({0, 0, 10}, {0, 0.15f, 10});
    EnemyController* second = plainEnemy({2, 0, 10}, {2, 0.15f, 10});
    CeillingGrabber* g = ceilingGrabber(0, 10);
    ASSERT_TRUE(strike(g));
    rig.run(0.3);
    glm::vec3 at = g->object().position();
    seed(at, {0, 0, -1});
    SceneObject* through = seeds.back().get();
    rig.run(0.2);
    EXPECT_GT(through->position().z, at.z + 2); // flew on
    EXPECT_EQ(g->grabEnemy.get(), first);
    EXPECT_FALSE(second->vineGrabbed);
}

// With every enemy already held, or none listed, a struck grabber seizes nothing and stays armed.
TEST_F(Grabbers, WithNobodyToSeizeTheGrabberStaysArmed) {
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty);
        open();
        if (!empty) plainEnemy({0, 0, 10}, {0, 0.15f, 10})->vineGrabbed = true;
        CeillingGrabber* g = ceilingGrabber(0, 10);
        seed(g->object().position(), {0, -1, 0});
        rig.run(1.5);
        EXPECT_TRUE(g->col->enabled());
        EXPECT_FALSE(g->isActivated);
        EXPECT_FALSE(g->grabEnemy);
        EXPECT_TRUE(g->onBoardGO->activeSelf()); // still waiting for its seed

        clearSeeds();
        EnemyController* later = plainEnemy({1, 0, 10}, {1, 0.15f, 10});
        ASSERT_TRUE(strike(g));
        EXPECT_EQ(g->grabEnemy.get(), later);
    }
}

TEST_F(Grabbers, AFloorGrabberGrowsAVineOnTheFirstLimbToTouchItAndLoosensIt) {
    open();
    EnemyController* e = realEnemy({0, 0, 10});
    float health = e->health;
    SceneObject* patch = rig.world().createObject("Thorns", root);
    patch->setPosition({0, 0.05f, 10});
    auto* box = patch->addComponent<BoxCollider>();
    box->size = {1, 0.1f, 1};
    box->isTrigger = true;
    auto* f = patch->addComponent<FloorGrabber>();
    ASSERT_GE(until([&] { return f->isActivated; }, 1), 0);
    EXPECT_FALSE(f->col->enabled());
    rig.frames(1);
    EXPECT_LT(e->health, health - e->impactDamage + 1e-4f); // a seed's vine: the lump and its ticks
    bool anyLoose = false;
    RagdollPuppet* puppet = e->puppet.get();
    for (int i = 0; i < int(puppet->limbs().size()); ++i)
        anyLoose = anyLoose || puppet->limbLoose(i);
    EXPECT_TRUE(anyLoose);
    // The vine clings to a leg of the enemy.
    bool onALeg = false;
    for (const Limb& limb : puppet->limbs())
        if (SceneObject* o = limb.object.get(); o && o->name.find("Leg") != std::string::npos)
            for (SceneObject* c : o->children())
                onALeg = onALeg || c->name.find("VinePoint") != std::string::npos;
    EXPECT_TRUE(onALeg);

    // Sprung once: a second enemy walking in is left alone.
    f->col->setEnabled(true);
    EnemyController* other = realEnemy({0.2f, 0, 10});
    rig.run(0.5);
    EXPECT_FLOAT_EQ(other->health, health);
}

TEST_F(Grabbers, PointersShowForSevenLevelsAndGoOnceTheirGrabberIsUsed) {
    for (int played : {5, 6, 7}) {
        SCOPED_TRACE(played);
        rig.levelManager()->levelsPlayed = played;
        open();
        plainEnemy({0, 0, 10}, {0, 0.15f, 10});
        CeillingGrabber* g = ceilingGrabber(0, 10);
        SceneObject* o = rig.world().createObject("Pointer", root);
        SceneObject* hand = rig.world().createObject("Hand", o);
        auto* p = o->addComponent<Pointer>();
        p->grabber = g->handle<CeillingGrabber>();
        p->vector = {0.3f, 5, 10};
        p->objectToMove = hand->handle();
        rig.frames(1);
        ASSERT_EQ(o->activeSelf(), played <= 6);
        EXPECT_FALSE(g->onBoardGO->activeSelf()); // the grabber's own hint is over by now
        if (played > 6) continue;
        EXPECT_EQ(hand->position(), glm::vec3(0.3f, 0, 10));
        ASSERT_TRUE(strike(g));
        rig.run(0.9);
        EXPECT_TRUE(o->activeSelf());
        rig.run(0.2);
        EXPECT_FALSE(o->activeSelf());
    }
}

TEST_F(Grabbers, APointerAtACoinBoxGoesOnceTheBoxIsSwitchedOn) {
    rig.levelManager()->levelsPlayed = 6;
    open();
    SceneObject* boxObj = rig.world().createObject("CoinBox", root);
    auto* box = boxObj->addComponent<CoinBox>();
    box->setEnabled(false);
    SceneObject* o = rig.world().createObject("Pointer", root);
    auto* p = o->addComponent<Pointer>();
    p->coinBox = box->handle<CoinBox>();
    rig.run(1);
    EXPECT_TRUE(o->activeSelf());
    box->setEnabled(true);
    rig.frames(1);
    EXPECT_FALSE(o->activeSelf());
}

} // namespace
} // namespace bramble::testing
