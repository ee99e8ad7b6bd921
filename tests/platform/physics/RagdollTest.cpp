/*
 * Takes a ragdoll puppet through standing, being struck, walking, attacking and dying, each time
 * from the same start on a flat floor. The tests let a span of simulated time pass, then read the
 * limbs' positions, speeds and joints. A blow is judged against positions noted before it, and the
 * gap at the joints tells whether the body held together.
 */
#include "PhysicsFixture.h"

#include "platform/physics/Joint.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/RagdollPuppet.h"

namespace bramble::testing {

namespace {

class RagdollTest : public PhysicsTest {
  protected:
    void SetUp() override {
        // The floor's top is at y = 0. The log sits on the floor's object, so it hears whatever
        // touches the floor, and in these tests that can only be limbs.
        floorLog = box("floor", {0, -0.5f, 0}, {20, 1, 20})->addComponent<ContactLog>();
        SceneObject* enemy = hw.object("enemy");
        puppet = enemy->addComponent<RagdollPuppet>();
    }
    RagdollPuppet* puppet = nullptr;
    ContactLog* floorLog = nullptr;

    // Largest gap between a limb's joint anchor and where its parent holds it.
    float worstJointGap() const {
        float worst = 0;
        // A limb without a joint is skipped, so the pelvis adds no gap.
        for (auto& l : puppet->limbs())
            if (auto* j = l.joint.get())
                worst = std::max(worst, glm::distance(j->worldAnchor(), j->worldConnectedAnchor()));
        return worst;
    }
};

} // namespace

TEST_F(RagdollTest, BuildsNamedLimbsThatStandInThePose) {
    // Other tests index limbs() with a LimbId, which needs one entry per id.
    ASSERT_EQ(puppet->limbs().size(), size_t(LimbId::Count));
    for (auto& l : puppet->limbs()) {
        SceneObject* o = l.object.get();
        ASSERT_TRUE(o);
        // Limbs hang directly under the puppet's object, not under one another; joints are what
        // link them.
        EXPECT_EQ(o->parent(), &puppet->object());
        EXPECT_EQ(o->name, l.name);
        EXPECT_TRUE(l.body && l.collider && l.receiver);
        // The pelvis is the root of the joint tree, so it has no parent limb to be tied to.
        EXPECT_EQ(bool(l.joint), l.id != LimbId::Pelvis);
        // Thickness is the collider's diameter, allowed to be 0.08 to 0.14; the small margins
        // absorb float rounding.
        float thick = 2 * l.collider->radius;
        EXPECT_GE(thick, 0.08f - 1e-4f);
        EXPECT_LE(thick, 0.14f + 1e-4f);
    }
    EXPECT_EQ(puppet->limb(LimbId::LowerArmRight)->name, "LowerArm.R");
    hw.run(1.0);
    EXPECT_TRUE(puppet->isAlive());
    EXPECT_EQ(puppet->pose(), PuppetPose::Idle);
    EXPECT_TRUE(floorLog->contacts.empty()); // held limbs standing on the floor don't touch it
    EXPECT_NEAR(puppet->limb(LimbId::Pelvis)->position().y, 0.95f, 0.05f);
    // The object's position is the collider's middle, so half its height is added to reach the
    // crown. This holds while the head is upright.
    float top =
        puppet->limb(LimbId::Head)->position().y + puppet->limbs()[size_t(LimbId::Head)].collider->height / 2;
    EXPECT_NEAR(top, 1.75f, 0.06f);
    // Limbs are scene objects like any other: the game tags them and adds its own components.
    for (auto& l : puppet->limbs())
        l.object->tag = "Ragdoll";
    EXPECT_TRUE(puppet->limb(LimbId::Head)->compareTag("Ragdoll"));
    // A ray finds a limb, and names the limb's own object.
    auto hit = physics().raycast({0, 1.6f, -2}, {0, 0, 1}, 4);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, puppet->limb(LimbId::Head));
}

TEST_F(RagdollTest, AKilledRagdollComesToRestOnTheFloor) {
    // Lets the puppet stand in its pose first, so that it falls from there.
    hw.run(0.5);
    puppet->kill();
    EXPECT_FALSE(puppet->isAlive());
    hw.run(2.0);
    // Starting values that real limbs replace: lowest begins far above the floor, the other two at
    // zero. A limb lying flat reaches one radius below its centre, which is what lowest measures.
    float fastest = 0, highest = 0, lowest = 10;
    for (auto& l : puppet->limbs()) {
        fastest = std::max(fastest, glm::length(l.body->velocity()));
        highest = std::max(highest, l.object->position().y);
        lowest = std::min(lowest, l.object->position().y - l.collider->radius);
    }
    EXPECT_LT(highest, 0.35f) << "still standing or piled up";
    EXPECT_GT(lowest, -0.03f) << "sank through the floor";
    EXPECT_LT(fastest, 0.1f) << "jitters";
    EXPECT_LT(worstJointGap(), 0.05f) << "came apart";
    EXPECT_FALSE(floorLog->contacts.empty()); // limp limbs do
    // Still at rest a second later: no slow creep or explosion.
    glm::vec3 pelvis = puppet->limb(LimbId::Pelvis)->position();
    // The first check could catch a moment of calm; comparing the pelvis across another second
    // shows slow drift as well.
    hw.run(1.0);
    EXPECT_LT(glm::distance(pelvis, puppet->limb(LimbId::Pelvis)->position()), 0.02f);
}

TEST_F(RagdollTest, AMuscleHitMovesTheStruckLimbThenItReturns) {
    hw.run(0.5);
    SceneObject* arm = puppet->limb(LimbId::LowerArmLeft);
    SceneObject* hand = arm; // the lower arm has nothing below it
    SceneObject* upper = puppet->limb(LimbId::UpperArmLeft);
    glm::vec3 rest = arm->position(), upperRest = upper->position();
    arm->getComponent<MuscleHitReceiver>()->hit({1.0f, glm::vec3(0, 0, 3), arm->position()});
    // Read before any step has run: the hit loosens the limb at once. Looseness spreads down from
    // the struck limb, so the upper arm stays held.
    EXPECT_TRUE(puppet->limbLoose(int(LimbId::LowerArmLeft)));
    EXPECT_FALSE(puppet->limbLoose(int(LimbId::UpperArmLeft)));
    hw.run(0.3);
    EXPECT_GT(glm::distance(hand->position(), rest), 0.1f);
    EXPECT_GT(hand->position().z, rest.z);
    EXPECT_LT(glm::distance(upper->position(), upperRest), 0.01f); // the rest of the body holds
    // By now 1.8 s have passed since the hit, time enough for the arm to be pinned again and drawn
    // back to its pose.
    hw.run(1.5);
    EXPECT_FALSE(puppet->limbLoose(int(LimbId::LowerArmLeft)));
    EXPECT_LT(glm::distance(hand->position(), rest), 0.03f);
    EXPECT_TRUE(puppet->isAlive());

    // Unpin 0 leaves the pose alone.
    arm->getComponent<MuscleHitReceiver>()->hit({0.0f, glm::vec3(0, 0, 3), arm->position()});
    hw.run(0.3);
    EXPECT_LT(glm::distance(hand->position(), rest), 0.03f);
}

TEST_F(RagdollTest, AHitOnTheUpperLegLoosensTheLegBelowIt) {
    hw.run(0.2);
    // Half an unpin is enough to count as loose. The lower leg on the same side follows, while the
    // other leg keeps its hold.
    puppet->limbs()[size_t(LimbId::UpperLegRight)].receiver->hit({0.5f, {0, 0, -5}, {0.09f, 0.7f, 0}});
    EXPECT_TRUE(puppet->limbLoose(int(LimbId::UpperLegRight)));
    EXPECT_TRUE(puppet->limbLoose(int(LimbId::LowerLegRight)));
    EXPECT_FALSE(puppet->limbLoose(int(LimbId::LowerLegLeft)));
    hw.run(1.2);
    EXPECT_FALSE(puppet->limbLoose(int(LimbId::LowerLegRight)));
    EXPECT_LT(worstJointGap(), 0.05f);
}

TEST_F(RagdollTest, FollowsItsObjectAndPicksTheWalkCycle) {
    hw.run(0.2);
    SceneObject& root = puppet->object();
    glm::vec3 footStart = puppet->limb(LimbId::LowerLegLeft)->position();
    // Minimum and maximum start the wrong way round, so the first sample within 1 of the root
    // replaces both.
    float swingMin = 1, swingMax = -1;
    for (int i = 0; i < 120; ++i) {
        // Moves 1.5 / 60 = 0.025 a frame, or 1.5 units a second. Nothing tells the puppet to walk;
        // it has to work that out from its object's motion.
        root.setPosition({0, 0, i * (1.5f / 60)});
        hw.frames(1);
        // Taken relative to the root, so forward travel doesn't count as swing.
        float rel = puppet->limb(LimbId::LowerLegLeft)->position().z - root.position().z;
        swingMin = std::min(swingMin, rel);
        swingMax = std::max(swingMax, rel);
    }
    EXPECT_EQ(puppet->pose(), PuppetPose::Walk);
    EXPECT_GT(swingMax - swingMin, 0.3f); // the legs swing
    // The loop's last index is 119, so the root stands at 119 * 0.025 = 2.975.
    EXPECT_NEAR(puppet->limb(LimbId::Pelvis)->position().z, 119 * 1.5f / 60, 0.05f);
    (void)footStart;
    puppet->setAttacking(true);
    // The root stays still from here on, so the change of pose comes from the attack flag and not
    // from movement.
    hw.run(1.0);
    EXPECT_EQ(puppet->pose(), PuppetPose::AttackWindUp);
    EXPECT_GT(puppet->limb(LimbId::LowerArmRight)->position().y, 1.5f); // arms raised
}

} // namespace bramble::testing
