/*
 * Checks that Die() reloads the current level after one second of scaled game time. The fixture
 * builds a level with one player, keeps a handle to it and steps frames, taking the emptied handle
 * as the sign that the old scene is gone. A test that goes on after a reload must fetch the new
 * player from the session.
 */
#include "support/LevelRig.h"

#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/tween/Animator.h"
#include "stage/PlayerController.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using testing::LevelRig;

class PlayerDeath : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.openLevel("Level_P", [](Scene& s) {
            SceneObject* p = s.createObject("Player");
            p->addComponent<Animator>();
            p->addComponent<PlayerController>();
        });
        player = rig.session().playerCtrl;
        ASSERT_TRUE(player);
    }
    // Real seconds from now until the level scene has been replaced (the player is a new one).
    double realSecondsToReload(double limit) {
        double t0 = rig.realNow();
        while (rig.realNow() - t0 < limit) {
            rig.frames(1);
            if (!player) return rig.realNow() - t0;
        }
        // No reload within the limit. -1 lies more than a frame from the expected times, so the
        // caller's EXPECT_NEAR fails.
        return -1;
    }

    LevelRig rig{true};
    Handle<PlayerController> player;
};

TEST_F(PlayerDeath, SetsTheScoreAnimationAndReloadsAfterOneSecondOfGameTime) {
    struct Case {
        float timeScale;
        double realSeconds;
    };
    for (Case c : {Case{1.0f, 1.0}, Case{0.5f, 2.0}, Case{0.25f, 4.0}}) {
        SCOPED_TRACE(c.timeScale);
        // The previous case's reload emptied the handle, so it is taken afresh.
        player = rig.session().playerCtrl;
        rig.world().time().setTimeScale(c.timeScale);
        player->Die();
        Animator* anim = player->anim.get();
        ASSERT_NE(anim, nullptr);
        EXPECT_TRUE(anim->getBool("Score"));
        EXPECT_TRUE(anim->isTriggerSet("NextScene"));
        // At scale 0.25 one game second lasts 1 / 0.25 = 4 real seconds, still inside the limit of
        // 6.
        EXPECT_NEAR(realSecondsToReload(6), c.realSeconds, 1.0 / 60 + 1e-6);
        rig.frames(1);
        ASSERT_TRUE(rig.session().playerCtrl) << "the reloaded level's player registered";
        ASSERT_NE(rig.world().activeScene(), nullptr);
        EXPECT_EQ(rig.world().activeScene()->name(), "Level_P");
    }
}

TEST_F(PlayerDeath, WaitsWhileGameTimeStandsStill) {
    rig.world().time().setTimeScale(0);
    player->Die();
    for (int i = 0; i < 180; ++i)
        rig.frames(1);
    EXPECT_TRUE(player) << "no reload while time is stopped";
    rig.world().time().setTimeScale(1);
    EXPECT_NEAR(realSecondsToReload(3), 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(PlayerDeath, TwoDeathsCloseTogetherReloadOnce) {
    player->Die();
    rig.frames(20);
    player->Die();
    // 20 of the first sequence's 60 frames have passed, so 40 frames, about 0.67 s, remain.
    EXPECT_NEAR(realSecondsToReload(3), 1.0 - 20.0 / 60, 1.0 / 60 + 1e-6) << "the first to end reloads";
    rig.frames(1);
    Handle<PlayerController> fresh = rig.session().playerCtrl;
    ASSERT_TRUE(fresh);
    // The second sequence had about 20 frames left; two seconds would show its reload by emptying
    // the handle.
    rig.run(2);
    EXPECT_TRUE(fresh) << "the second sequence ended with the old scene";
}

} // namespace
} // namespace bramble
