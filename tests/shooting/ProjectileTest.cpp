/*
 * Checks what a seed does when it strikes a bridge point, a barrel, a wall, an enemy's limb or a
 * loose body. Seeds come from the shooter's own projectile template. Some are shot at 40 units a
 * second so that physics finds the contact, while others are placed at rest and given a contact
 * made by hand through deliverContact, which fixes exactly what is hit and when. In both cases
 * vineSpread on the seed tells that a contact has acted, and the tests then look at the struck
 * object, the seed itself or the number of objects in the world.
 */
#include "ShooterFixture.h"

#include "platform/physics/Contact.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/render/MeshRenderer.h"
#include "stage/VineBridge.h"

namespace bramble {
namespace {

using testing::kTol;

class Seeds : public testing::ShooterLevel {
  protected:
    // Takes the velocity separately from the template, so a test can shoot the seed or, with zero,
    // leave it in place for a contact delivered by hand.
    Projectile* spawn(glm::vec3 at, glm::vec3 velocity) {
        SceneObject* o = rig.world().instantiate(shooter->projectile, at, glm::quat(1, 0, 0, 0));
        o->getComponent<PhysicsBody>()->setVelocity(velocity);
        return o->getComponent<Projectile>();
    }
    // Builds the contact as the seed would receive it, with the struck collider's object and body
    // as the other side. The direction in the point is fixed at -z, facing a seed that flies along
    // +z.
    static Contact contactWith(Collider& c, glm::vec3 point) {
        Contact k;
        k.collider = &c;
        k.otherObject = &c.ownerObject();
        k.otherBody = c.attachedBody();
        k.points = {ContactPoint{point, {0, 0, -1}, 0}};
        return k;
    }
    // A bridge of two points below a VineBridge, its points' colliders on.
    VineBridge* bridge(SceneObject*& a, SceneObject*& b) {
        SceneObject* holder = rig.world().createObject("Bridge");
        auto* vb = holder->addComponent<VineBridge>();
        SceneObject* points = rig.world().createObject("Points", holder);
        a = rig.world().createObject("A", points);
        b = rig.world().createObject("B", points);
        for (SceneObject* p : {a, b}) {
            // The tag marks a point that hasn't been counted; it changes to "Untagged" once the
            // bridge counts it.
            p->tag = "Bridge";
            p->addComponent<BoxCollider>();
        }
        return vb;
    }
};

TEST_F(Seeds, OnlyTheFirstContactActs) {
    SceneObject *a = nullptr, *b = nullptr;
    bridge(a, b);
    Projectile* seed = spawn({0, 1.6f, 1}, {0, 0, 0});
    rig.frames(1);
    World& w = rig.world();
    // Two contacts in the same physics step: the second is ignored.
    w.deliverContact(seed->object(), contactWith(*a->getComponent<Collider>(), a->position()));
    w.deliverContact(seed->object(), contactWith(*b->getComponent<Collider>(), b->position()));
    EXPECT_TRUE(seed->vineSpread);
    // The tags tell which contact acted. Point a has lost "Bridge", and b keeping it shows that
    // neither of the two contacts with b had an effect.
    EXPECT_EQ(a->tag, "Untagged") << "the bridge counts the point";
    EXPECT_EQ(b->tag, "Bridge");
    w.deliverContact(seed->object(), contactWith(*b->getComponent<Collider>(), b->position()));
    EXPECT_EQ(b->tag, "Bridge");
}

// A seed grows a vine where it strikes, except on a barrel (which it sets off instead).
TEST_F(Seeds, ASeedGrowsAVineWhereItStrikesButNotOnABarrel) {
    for (const char* tag : {"Untagged", "Barrel"}) {
        SCOPED_TRACE(tag);
        // The framework calls SetUp once per test, so the loop calls it again to set up the level
        // for each tag. The shooter and rig are used after this call.
        SetUp();
        shooter->pointObj = std::make_shared<CodeTemplate>(
            "VinePoint", [](Scene& s, SceneObject* parent) { return s.createObject("VinePoint", parent); });
        SceneObject* box = rig.world().createObject("Box");
        box->tag = tag;
        box->setPosition({0, 1.6f, 6});
        box->addComponent<BoxCollider>()->size = glm::vec3(1);
        Projectile* seed = spawn({0, 1.6f, 4}, {0, 0, 0});
        rig.frames(1);
        size_t before = rig.world().objectCount();
        rig.world().deliverContact(seed->object(),
                                   contactWith(*box->getComponent<Collider>(), {0, 1.6f, 5.5f}));
        rig.run(0.5);
        // Growth is judged by the number of new objects; the margin of five keeps a few objects
        // made by the hit itself from passing for a vine.
        bool grew = rig.world().objectCount() > before + 5;
        EXPECT_EQ(grew, std::string(tag) != "Barrel");
    }
}

TEST_F(Seeds, AStruckSeedHidesStopsAndSwitchesOffASecondLater) {
    Projectile* seed = spawn({0, 1.6f, 2}, {0, 0, 40}); // at the wall, 9.75 units ahead
    SceneObject* fx = seed->hitFX.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->activeSelf());
    double hit = rig.runUntil([&] { return seed->vineSpread; }, 1);
    // 9.75 units at 40 units a second take about 0.244 s.
    EXPECT_NEAR(hit, 9.75 / 40, 0.05);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_FALSE(seed->object().getComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(seed->object().getComponent<Collider>()->enabled());
    EXPECT_TRUE(seed->object().getComponent<PhysicsBody>()->isKinematic);
    glm::vec3 at = seed->object().position();
    // The wall's face is at 2 + 9.75 = 11.75. The seed covers 0.8 units in a physics step of 0.02
    // s, so a stop that came one step late would far exceed the allowance of 0.07.
    EXPECT_LT(at.z, 11.75f + 0.07f) << "it never passes through the wall";
    rig.run(0.5);
    EXPECT_NEAR(glm::distance(seed->object().position(), at), 0.0f, 1e-4f) << "it stays where it struck";
    // The second counts from the strike and half of it was spent in the run above, so 0.5 s
    // remains.
    EXPECT_NEAR(rig.runUntil([&] { return !seed->object().activeSelf(); }, 2), 0.5, kTol);
    EXPECT_EQ(seeds().size(), 1u) << "spent seeds stay in the scene, switched off";
}

TEST_F(Seeds, ASeedKnocksTheStruckLimbAwayFromTheShooter) {
    SceneObject* enemy = rig.world().createObject("Enemy");
    enemy->setPosition({0, 0, 6});
    auto* puppet = enemy->addComponent<RagdollPuppet>();
    enemy->addComponent<EnemyController>()->puppet = puppet->handle<RagdollPuppet>();
    rig.frames(2);
    SceneObject* spine = puppet->limb(LimbId::Spine);
    ASSERT_NE(spine, nullptr);
    ASSERT_TRUE(spine->compareTag("Ragdoll"));
    // limbLoose takes a position in limbs(), not a LimbId, so the spine's index has to be searched
    // for.
    int spineIndex = -1;
    for (size_t i = 0; i < puppet->limbs().size(); ++i)
        if (puppet->limbs()[i].id == LimbId::Spine) spineIndex = int(i);
    glm::vec3 target = spine->position();
    // Sharing x and y with the spine makes the shot run straight along +z into it.
    glm::vec3 from{target.x, target.y, 1};
    Projectile* seed = spawn(from, glm::vec3(0, 0, 40));
    ASSERT_GT(rig.runUntil([&] { return seed->vineSpread; }, 1), 0);
    EXPECT_TRUE(puppet->limbLoose(spineIndex));
    glm::vec3 start = spine->position();
    rig.frames(3);
    EXPECT_GT(spine->position().z - start.z, 0.01f) << "pushed along the shot, away from the shooter";
    // The unpin of 500 is half a loose second in the engine's units (1000 a second).
    double loose = 3.0 / 60 + rig.runUntil([&] { return !puppet->limbLoose(spineIndex); }, 2);
    EXPECT_NEAR(loose, 0.5, 1.5 / 60);
}

// The hit's figures in the engine's units, on a limb body without a puppet (the receiver then applies
// the impulse as it is): force 2000 per unit of mass held for one 0.02 s physics step is an impulse
// of 40 × mass along the line from the shooter through the struck object.
TEST_F(Seeds, TheMuscleHitIsTheDesignedForceOverOnePhysicsStep) {
    SceneObject* limb = rig.world().createObject("Limb");
    limb->tag = "Ragdoll";
    limb->setPosition({0, 1.6f, 6});
    auto* body = limb->addComponent<PhysicsBody>();
    // A mass other than 1 shows that the impulse grows with it: 40 * 3 = 120 on a mass of 3 still
    // gives a speed of 40.
    body->mass = 3;
    // Without gravity the velocity read at the end comes from the hit alone.
    body->useGravity = false;
    limb->addComponent<BoxCollider>()->size = glm::vec3(0.3f);
    limb->addComponent<MuscleHitReceiver>();
    rig.frames(1);
    Projectile* seed = spawn({0, 1.6f, 5}, {0, 0, 0});
    rig.frames(1);
    Contact k = contactWith(*limb->getComponent<Collider>(), limb->position());
    rig.world().deliverContact(seed->object(), k);
    glm::vec3 dir = glm::normalize(limb->position() - shooter->object().position());
    // Read straight after the contact with no frame between, so no physics step has altered the
    // velocity yet.
    glm::vec3 v = body->velocity();
    EXPECT_NEAR(glm::length(v), 2000 * 0.02f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(v), dir), 0.9999f);
}

} // namespace
} // namespace bramble
