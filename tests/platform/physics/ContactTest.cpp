#include "PhysicsFixture.h"

#include <string>

namespace bramble::testing {

// A seed at full speed strikes a 0.1-thick limb or wall once, with a point and a normal, and both
// sides hear of it.
TEST(SeedContactTest, AFastSeedStrikesAThinTargetOnce) {
    struct Case {
        const char* name;
        bool limb; // a kinematic capsule limb, else a static wall
    };
    for (Case c : {Case{"limb", true}, Case{"wall", false}}) {
        SCOPED_TRACE(c.name);
        HeadlessWorld local;
        World& w = local.world();
        SceneObject* target = w.createObject(c.name);
        target->setPosition({0, 0, 5.03f}); // between two steps' positions of the seed
        if (c.limb) {
            auto* cap = target->addComponent<CapsuleCollider>();
            cap->radius = 0.05f;
            cap->height = 0.4f;
            auto b = std::make_unique<PhysicsBody>();
            b->isKinematic = true;
            target->addComponent(std::move(b));
        } else {
            target->addComponent<BoxCollider>()->size = {1, 1, 0.1f};
        }
        auto* targetLog = target->addComponent<ContactLog>();

        SceneObject* seed = w.createObject("seed");
        seed->addComponent<SphereCollider>()->radius = 0.06f;
        auto b = std::make_unique<PhysicsBody>();
        b->mass = 0.05f;
        b->useGravity = false;
        b->continuousDetection = true;
        auto* body = static_cast<PhysicsBody*>(seed->addComponent(std::move(b)));
        body->setVelocity({0, 0, 60});
        auto* seedLog = seed->addComponent<ContactLog>();
        local.run(0.5);

        EXPECT_LT(seed->position().z, 5.0f) << "passed through";
        ASSERT_EQ(seedLog->contacts.size(), 1u);
        ASSERT_EQ(targetLog->contacts.size(), 1u);
        const Contact& s = seedLog->contacts[0];
        const Contact& t = targetLog->contacts[0];
        EXPECT_EQ(s.otherObject, target);
        EXPECT_EQ(t.otherObject, seed);
        EXPECT_EQ(t.otherBody, body);
        EXPECT_EQ(s.thisCollider, seed->getComponent<SphereCollider>());
        ASSERT_FALSE(s.points.empty());
        // The point lies on the target's near face; normals point from the other toward oneself.
        EXPECT_NEAR(s.point().z, 4.98f, 0.03f);
        EXPECT_NEAR(std::abs(s.point().x) + std::abs(s.point().y), 0, 0.02f);
        EXPECT_NEAR(s.normal().z, -1, 0.05f);
        EXPECT_NEAR(t.normal().z, 1, 0.05f);
        EXPECT_FALSE(s.trigger);
        // The speed it struck with, though the sweep stopped it a step before the touch.
        EXPECT_NEAR(t.relativeVelocity.z, 60, 1);
        EXPECT_NEAR(s.relativeVelocity.z, -60, 1);
    }
}

TEST_F(PhysicsTest, ContactsComeOnceWhileTouchingAndAgainAfterParting) {
    SceneObject* floor = box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorLog = floor->addComponent<ContactLog>();
    SceneObject* crate = box("crate", {0, 0.6f, 0}, {0.5f, 0.5f, 0.5f});
    PhysicsBody* b = body(crate, 2);
    auto* log = crate->addComponent<ContactLog>();
    hw.run(1.5); // falls, lands, rests
    ASSERT_EQ(log->contacts.size(), 1u);
    EXPECT_EQ(floorLog->contacts.size(), 1u);
    EXPECT_EQ(log->contacts[0].otherObject, floor);
    EXPECT_NEAR(log->contacts[0].normal().y, 1, 1e-3f);
    EXPECT_GT(log->contacts[0].relativeVelocity.y, 1.0f); // seen from the crate, the floor comes up at it
    EXPECT_NEAR(crate->position().y, 0.25f, 0.02f);

    b->setPose({0, 2, 0}, glm::quat(1, 0, 0, 0));
    hw.run(1.5);
    EXPECT_EQ(log->contacts.size(), 2u);
}

TEST_F(PhysicsTest, ContactsNameTheBodyObjectForChildColliders) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* cart = hw.object("cart");
    cart->setPosition({0, 1, 0});
    body(cart, 1);
    SceneObject* wheel = box("wheel", {0, 0.7f, 0}, {0.3f, 0.3f, 0.3f}, 0, cart);
    auto* log = cart->addComponent<ContactLog>();
    hw.run(1.5);
    ASSERT_EQ(log->contacts.size(), 1u);
    EXPECT_EQ(log->contacts[0].thisCollider, wheel->getComponent<BoxCollider>());
    // The cart (no collider of its own) rests on its wheel.
    EXPECT_NEAR(wheel->position().y, 0.15f, 0.02f);
}

TEST_F(PhysicsTest, TriggersReportButDontStopBodies) {
    SceneObject* zone = box("zone", {0, 0, 0}, {2, 0.2f, 2});
    zone->getComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->addComponent<ContactLog>();
    SceneObject* rock = ball("rock", {0, 1, 0}, 0.1f);
    body(rock);
    hw.run(1.0);
    EXPECT_LT(rock->position().y, -1.0f);
    ASSERT_EQ(zoneLog->contacts.size(), 1u);
    EXPECT_TRUE(zoneLog->contacts[0].trigger);
    EXPECT_EQ(zoneLog->contacts[0].otherObject, rock);
}

// A trap that lets later bodies through once struck: whichever side hears first, the body that
// struck it hears of it too.
TEST_F(PhysicsTest, AColliderSwitchedOffByOneSideStillReachesTheOther) {
    class Trap : public Component {
      protected:
        void onContact(const Contact& c) override { c.thisCollider->setEnabled(false); }
    };
    for (bool trapFirst : {true, false}) {
        SCOPED_TRACE(trapFirst);
        HeadlessWorld w;
        auto make = [&](const char* name, glm::vec3 at) {
            SceneObject* o = w.object(name);
            o->setPosition(at);
            o->addComponent<SphereCollider>()->radius = 0.2f;
            return o;
        };
        SceneObject* trap = trapFirst ? make("trap", {0, 0, 0}) : nullptr;
        SceneObject* rock = make("rock", {0, 1, 0});
        if (!trap) trap = make("trap", {0, 0, 0});
        trap->addComponent<Trap>();
        auto* rockLog = rock->addComponent<ContactLog>();
        rock->addComponent<PhysicsBody>();
        SceneObject* later = make("later", {0, 2, 0});
        later->addComponent<PhysicsBody>();
        w.run(1.0);
        ASSERT_FALSE(rockLog->contacts.empty());
        EXPECT_EQ(rockLog->contacts[0].otherObject, trap);
        EXPECT_LT(later->position().y, -1.0f); // through the switched-off trap
    }
}

TEST_F(PhysicsTest, AHookMayDestroyWhatItTouches) {
    // Delivering contacts must survive components that destroy objects of the same pair.
    class Destroyer : public Component {
      protected:
        void onContact(const Contact& c) override {
            c.otherObject->destroy();
            object().destroy();
        }
    };
    box("floor", {0, -0.5f, 0}, {10, 1, 10})->addComponent<Destroyer>();
    SceneObject* a = ball("a", {0, 0.3f, 0}, 0.2f);
    body(a);
    a->addComponent<Destroyer>();
    hw.run(1.0);
    EXPECT_EQ(hw->findObject("a"), nullptr);
    EXPECT_EQ(hw->findObject("floor"), nullptr);
    EXPECT_EQ(physics().bodyCount(), 0);
}

// Contacts that start on the same step reach their hooks in the order the colliders were added,
// whatever their addresses, so that a seed repeats a run. The crates reuse freed colliders' memory,
// which hands out addresses in the reverse of the order they are taken.
TEST_F(PhysicsTest, ContactsOfOneStepComeInTheOrderCollidersWereAdded) {
    class Order : public Component {
      public:
        std::vector<std::string>* heard = nullptr;

      protected:
        void onContact(const Contact&) override { heard->push_back(object().name); }
    };
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    std::vector<SceneObject*> spare;
    for (int i = 0; i < 5; ++i)
        spare.push_back(box("spare", {float(i), 5, 0}, {0.5f, 0.5f, 0.5f}));
    for (SceneObject* o : spare)
        o->destroy();
    hw.frames(1);

    std::vector<std::string> heard, added;
    for (int i = 0; i < 5; ++i) {
        added.push_back("crate " + std::to_string(i));
        SceneObject* crate = box(added.back().c_str(), {float(i) * 2 - 4, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
        body(crate);
        crate->addComponent<Order>()->heard = &heard;
    }
    hw.run(1.0); // all land on the same step
    EXPECT_EQ(heard, added);
}

} // namespace bramble::testing
