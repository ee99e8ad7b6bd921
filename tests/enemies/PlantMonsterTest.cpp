#include "WorldObjectLevel.h"

#include "platform/tween/Animator.h"

namespace bramble::testing {
namespace {

// The times of the eating sequence, from the seed's contact.
constexpr double kShown = 0.5, kFirstTest = 1.6, kSnap = 0.8;

class PlantMonsters : public WorldObjectLevel {
  protected:
    // The level manager is asked for because the hint depends on its levelsPlayed count.
    PlantMonsters() : WorldObjectLevel(true) {}

    SceneObject* model(PlantMonster* p) { return p->plantMonster.get(); }
};

TEST_F(PlantMonsters, TheStageArmsItsPlantsAndASeedWakesOneOnce) {
    open();
    PlantMonster* p = plant({0, 0, 10});
    EnemyController* near = plainEnemy({1, 0, 10}, {1, 0.15f, 10});
    EnemyController* other = plainEnemy({-1.2f, 0, 10}, {-1.2f, 0.15f, 10});
    stage->currentEnemies.clear(); // InitializeStage lists them again
    EXPECT_FALSE(p->object().getComponent<Collider>()->enabled());
    stage->InitializeStage();
    EXPECT_TRUE(p->object().getComponent<Collider>()->enabled());

    seed({0, 0.2f, 10});
    ASSERT_GE(until([&] { return p->isActivated; }, 1), 0);
    EXPECT_FALSE(model(p)->activeSelf());
    rig.run(kShown);
    EXPECT_TRUE(model(p)->activeSelf());
    // That makes 1.5 s since contact, just short of the first reach test at 1.6 s, so the model is
    // measured at full size and before it eats.
    rig.run(1);
    EXPECT_NEAR(model(p)->localScale().x, 2, 1e-4f);

    // A second seed on the woken plant starts nothing: it eats one enemy, though both are in reach.
    seed({0, 0.2f, 10}, {0, 0, 1});
    rig.run(12);
    EXPECT_TRUE(near->isDead);
    EXPECT_FALSE(other->isDead);
}

TEST_F(PlantMonsters, OnATieTheEarlierEnemyOfTheListIsTheTarget) {
    // Both body parts lie 3 units to the side of the plant; swapping the list order shows that
    // neither side is preferred.
    for (bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst);
        open();
        PlantMonster* p = plant({0, 0, 10});
        glm::vec3 left{-3, 0, 10}, right{3, 0, 10};
        EnemyController* first =
            plainEnemy(leftFirst ? left : right, (leftFirst ? left : right) + glm::vec3(0, 0.15f, 0));
        plainEnemy(leftFirst ? right : left, (leftFirst ? right : left) + glm::vec3(0, 0.15f, 0));
        p->FindTarget();
        EXPECT_EQ(p->target.get(), first);
    }
}

// Nearest by body part, even where the enemy's own position says otherwise.
TEST_F(PlantMonsters, TheTargetIsChosenByItsBodyPartAndFollowedByTheModel) {
    open();
    PlantMonster* p = plant({0, 0, 10});
    // By object position this one is nearer (0.5 against 5), by body part farther (6 against 3).
    // Both parts are beyond the reach of 2, so no bite disturbs the aim.
    plainEnemy({0.5f, 0, 10}, {6, 0.15f, 10});
    EnemyController* byBody = plainEnemy({5, 0, 10}, {3, 0.15f, 10});
    wake(p);
    rig.run(kShown + 0.1);
    EXPECT_EQ(p->target.get(), byBody);
    rig.frames(2);
    glm::vec3 toTarget{1, 0, 0};
    EXPECT_NEAR(glm::dot(model(p)->forward(), toTarget), 1, 1e-3f);
    EXPECT_NEAR(p->lookVector.y, 0, 1e-4f); // at the plant's own height
}

TEST_F(PlantMonsters, AnEatenEnemyIsHeldInTheJawsAndCarriedOffToTheRunPoint) {
    open();
    PlantMonster* p = plant({0, 0, 10});
    EnemyController* meal = plainEnemy({1.5f, 0, 10}, {1.5f, 0.15f, 10});
    LogCapture& log = rig.headless().log();
    wake(p);
    double woke = rig.now();
    ASSERT_GE(until([&] { return meal->isDead; }, 5), 0);
    // 1.6 + 0.8 = 2.4 s from contact to death, give or take two frames, because both ends are
    // noticed at frame steps.
    EXPECT_NEAR(rig.now() - woke, kFirstTest + kSnap, 2 * kTol);
    FixedJoint* jaws = p->grabJoint.get();
    EXPECT_EQ(jaws->connectedBody.get(), meal->vineGrabRB.get());
    EXPECT_FALSE(p->target);
    rig.run(0.5);
    EXPECT_LT(glm::distance(meal->vineGrabRB->object().position(), jaws->object().position()), 0.1f);

    // It turns to the run point for a second, runs four, and is gone; the meal grew no tree.
    SceneObject* runPoint = rig.session().playerCtrl->plantRunPoint.get();
    glm::vec3 goal = runPoint->position();
    goal.y = 0;
    // Counted from the bite, the checks fall at 2.1 s (turned), 5.1 s (still running) and 6.3 s
    // (switched off).
    rig.run(1.6);
    EXPECT_NEAR(glm::dot(model(p)->forward(), glm::normalize(goal - model(p)->position())), 1, 1e-3f);
    rig.run(3);
    EXPECT_TRUE(p->object().activeSelf());
    rig.run(1.2);
    EXPECT_FALSE(p->object().activeSelf());
    EXPECT_LT(glm::distance(model(p)->position(), goal), 1e-3f);
    EXPECT_FALSE(log.contains("Grow tree"));
}

TEST_F(PlantMonsters, ATargetKilledByAVineWhileHunted) {
    struct Case {
        const char* name;
        bool inReach;
        bool leftInList; // the stage controller hasn't removed it yet
    };
    for (Case c :
         {Case{"within reach: still snapped", true, true}, Case{"out of reach, listed: stays", false, true},
          Case{"out of reach, removed: replaced", false, false}}) {
        SCOPED_TRACE(c.name);
        open();
        PlantMonster* p = plant({0, 0, 10});
        glm::vec3 at = c.inReach ? glm::vec3(1.5f, 0.15f, 10) : glm::vec3(3, 0.15f, 10);
        EnemyController* hunted = plainEnemy({at.x, 0, at.z}, at);
        EnemyController* second = plainEnemy({-4, 0, 10}, {-4, 0.15f, 10});
        wake(p);
        // One second in, the target is chosen but the first reach test at 1.6 s is still ahead, so
        // the kill lands between the two.
        rig.run(1.0);
        ASSERT_EQ(p->target.get(), hunted);
        hunted->Kill(false, false);
        // The hunted enemy was listed first, so begin() is its entry.
        if (!c.leftInList) stage->currentEnemies.erase(stage->currentEnemies.begin());
        // This ends 2.6 s after contact, past the 2.4 s at which a bite would land. The second
        // enemy is 4 units away, so it can become the target without being bitten.
        rig.run(1.6);
        if (c.inReach) {
            EXPECT_EQ(p->grabJoint->connectedBody.get(), hunted->vineGrabRB.get());
            EXPECT_FALSE(second->isDead);
        } else {
            EXPECT_EQ(p->target.get(), c.leftInList ? hunted : second);
            EXPECT_FALSE(p->grabJoint->connectedBody);
        }
    }
}

// With nobody to hunt (none at all, or none left) the monster runs off unfed, as after a meal:
// it turns to the run point, runs there and is gone, holding nothing.
TEST_F(PlantMonsters, WithNoEnemyLeftItRunsAwayUnfed) {
    for (bool anyAtAll : {false, true}) {
        SCOPED_TRACE(anyAtAll);
        open();
        PlantMonster* p = plant({0, 0, 10});
        EnemyController* far = anyAtAll ? plainEnemy({8, 0, 10}, {8, 0.15f, 10}) : nullptr;
        wake(p);
        rig.run(2);
        EXPECT_TRUE(p->object().activeSelf());
        if (far) {
            far->Kill(false, false);
            stage->currentEnemies.clear();
        }
        double left = rig.now();
        ASSERT_GE(until([&] { return !p->object().activeSelf(); }, 8), 0);
        // It notices at the next reach test (the first at 1.6 s, with nobody there at all), then
        // turns for a second and runs for four.
        double noticed = anyAtAll ? 0.1 : kFirstTest - 2;
        EXPECT_NEAR(rig.now() - left, noticed + 5, 0.15);
        glm::vec3 goal = rig.session().playerCtrl->plantRunPoint->position();
        goal.y = 0;
        EXPECT_LT(glm::distance(model(p)->position(), goal), 1e-3f);
        EXPECT_FALSE(p->grabJoint->connectedBody);
    }
}

TEST_F(PlantMonsters, TheHintShowsInTheFirstFiveLevelsOnly) {
    for (int played : {0, 4, 5, 9}) {
        SCOPED_TRACE(played);
        // Set before plant(), which runs a frame in which the hint gets its state.
        rig.levelManager()->levelsPlayed = played;
        open();
        PlantMonster* p = plant({0, 0, 10});
        plainEnemy({8, 0, 10}, {8, 0.15f, 10});
        SceneObject* hint = p->onBoardGO.get();
        EXPECT_EQ(hint->activeSelf(), played <= 4);
        if (played > 4) hint->setActive(true); // whatever the designer left: waking doesn't touch it
        wake(p);
        // The cases are opposite: a hint that was on (0 or 4 played) goes off at waking, one
        // forced on (5 or 9 played) stays on.
        EXPECT_EQ(hint->activeSelf(), played > 4);
    }
}

} // namespace
} // namespace bramble::testing
