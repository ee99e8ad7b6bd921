#include "ShooterFixture.h"

#include "game/VineScriptableObj.h"
#include "platform/physics/PhysicsBody.h"

namespace bramble {
namespace {

using testing::kTol;

class Shooter : public testing::ShooterLevel {};

TEST_F(Shooter, ATapOnTheStartScreenButtonNeitherFiresNorStarts) {
    ASSERT_TRUE(pointerOverInterface(rig.world(), button()));
    ASSERT_FALSE(pointerOverInterface(rig.world(), wall()));
    tap(button());
    rig.run(0.5);
    EXPECT_FALSE(stage->gameStarted);
    EXPECT_FALSE(shooter->firstShot);
    EXPECT_TRUE(seeds().empty());

    tap(wall());
    EXPECT_TRUE(stage->gameStarted) << "the first tap elsewhere starts stage 0";
    EXPECT_TRUE(shooter->firstShot);
    EXPECT_EQ(stage->currentStageEnemiesAliveNum, 1);
    rig.run(0.2);
    EXPECT_EQ(seeds().size(), 1u);

    rig.run(1.2);
    tap(button()); // once the level runs, taps over the interface fire like any other
    rig.run(0.2);
    EXPECT_EQ(seeds().size(), 2u);
}

TEST_F(Shooter, TheCooldownRunsFromTheLaunch) {
    struct Case {
        int gapFrames;
        size_t seeds;
    };
    // The launch comes in the first frame 0.075 s after the end of the tap's frame (the fifth at 60
    // per second); the 1 s cooldown starts there, so the tap test passes until that frame's routines.
    for (Case c : {Case{3, 2}, Case{4, 2}, Case{5, 2}, Case{6, 1}, Case{30, 1}, Case{64, 1}, Case{66, 2}}) {
        SCOPED_TRACE(c.gapFrames);
        SetUp();
        tap(wall());
        rig.frames(c.gapFrames - 1);
        tap(wall());
        rig.run(0.3);
        EXPECT_EQ(seeds().size(), c.seeds);
    }
}

TEST_F(Shooter, TapsWhileTheCameraMovesOrAfterTheWinAreIgnored) {
    tap(wall());
    rig.run(1.5);
    stage->moveDolly = true;
    stage->dollyLerp = -100; // hold the move
    tap(wall());
    rig.run(1.5);
    EXPECT_EQ(seeds().size(), 1u);
    stage->moveDolly = false;
    shooter->setEnabled(false); // what the win does
    tap(wall());
    rig.run(1.5);
    EXPECT_EQ(seeds().size(), 1u);
}

TEST_F(Shooter, SeedsFlyAtThePointStruckFasterAtABridge) {
    struct Case {
        glm::vec3 aim;
        float mult;
    };
    for (Case c : {Case{{1.5f, 4.0f, 12}, 1.0f}, Case{{-2, 1.6f, 8}, 1.5f}}) {
        SCOPED_TRACE(c.mult);
        SetUp();
        tap(screenPointOf(c.aim));
        ASSERT_GT(rig.runUntil([&] { return !seeds().empty(); }, 0.5), 0);
        Projectile* seed = seeds().front();
        glm::vec3 v = seed->object().getComponent<PhysicsBody>()->velocity();
        EXPECT_NEAR(glm::length(v), kVelocity * c.mult, 1e-3f);
        glm::vec3 toAim = glm::normalize(c.aim - seed->object().position());
        EXPECT_GT(glm::dot(glm::normalize(v), toAim), 0.999f);
        EXPECT_TRUE(seed->object().compareTag("Projectile"));
        EXPECT_TRUE(shooter->onCooldown);
    }
}

TEST_F(Shooter, ATapAtNothingStartsTheLevelButFiresNothing) {
    tap(sky());
    EXPECT_TRUE(stage->gameStarted);
    rig.frames(10);
    EXPECT_TRUE(seeds().empty());
    EXPECT_FALSE(shooter->onCooldown);
    tap(wall()); // no cooldown was started
    rig.run(0.2);
    EXPECT_EQ(seeds().size(), 1u);
}

TEST_F(Shooter, TheGunTurnsThreeQuartersToTheTargetAndKicksBack) {
    SceneObject* gun = shooter->pistol.get();
    glm::vec3 rest = gun->localPosition();
    glm::vec3 aim{1.5f, 4.0f, 11.75f}; // on the wall's face
    glm::quat before = gun->rotation();
    gun->lookAt(aim);
    glm::quat facing = gun->rotation();
    gun->setRotation(before);
    if (glm::dot(before, facing) < 0) facing = -facing;
    // At 60 frames per second the blend factors are 0, 0.25, 0.5 and 0.75; nothing after the loop.
    glm::quat expect = glm::normalize(before * 0.25f + facing * 0.75f);

    input().tap(screenPointOf(aim));
    rig.frames(5);
    EXPECT_GT(std::abs(glm::dot(gun->rotation(), expect)), 0.99999f);
    // The kick goes straight back along the gun's own axis from where it rests, and returns.
    glm::vec3 back = gun->localRotation() * glm::vec3(0, 0, -1);
    float farthest = 0;
    for (int i = 0; i < 20; ++i) {
        rig.frames(1);
        glm::vec3 off = gun->localPosition() - rest;
        farthest = std::max(farthest, glm::length(off));
        if (glm::length(off) > 0.01f) {
            EXPECT_GT(glm::dot(glm::normalize(off), back), 0.999f);
        }
    }
    EXPECT_GT(farthest, 0.1f);
    EXPECT_LE(farthest, 0.2f * 1.25f) << "the flash ease overshoots a little, never flies off";
    rig.run(0.4);
    EXPECT_NEAR(glm::distance(gun->localPosition(), rest), 0.0f, 1e-4f) << "back at rest after the yoyo";
}

// Two taps 50 ms apart both fire before the cooldown starts; the second kick must start from the rest
// place, or its return stops mid-kick and the gun stays back for the rest of the level.
TEST_F(Shooter, AKickDuringAKickStillReturnsToRest) {
    SceneObject* gun = shooter->pistol.get();
    glm::vec3 rest = gun->localPosition();
    input().tap(wall());
    rig.frames(3);
    input().tap(wall());
    rig.run(1.0);
    EXPECT_EQ(seeds().size(), 2u);
    EXPECT_NEAR(glm::distance(gun->localPosition(), rest), 0.0f, 1e-4f);
}

TEST_F(Shooter, UpdatePlantsTakesTheActiveStyleAndFlower) {
    GameSession& gs = rig.session();
    auto makeStyle = [](const char* name) {
        auto s = std::make_shared<VineScriptableObj>();
        s->vineGO = std::make_shared<CodeTemplate>(
            name, [](Scene& sc, SceneObject* p) { return sc.createObject("Point", p); });
        s->leavesGO = {s->vineGO};
        return s;
    };
    gs.vineSO = {makeStyle("A"), makeStyle("B")};
    TemplateRef rose = std::make_shared<CodeTemplate>(
        "Rose", [](Scene& sc, SceneObject* p) { return sc.createObject("Rose", p); });
    gs.flowerGO = {nullptr, rose};
    gs.vineID = 1;
    gs.flowerID = 1;
    shooter->UpdatePlants();
    EXPECT_EQ(shooter->pointObj, gs.vineSO[1]->vineGO);
    EXPECT_EQ(shooter->leavesObj, gs.vineSO[1]->leavesGO);
    EXPECT_EQ(shooter->leaveObjSecondary, rose);
    gs.flowerID = 0;
    shooter->UpdatePlants();
    EXPECT_EQ(shooter->leaveObjSecondary, nullptr) << "a flower item without a template";
}

} // namespace
} // namespace bramble
