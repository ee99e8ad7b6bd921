#include "PhysicsFixture.h"

#include "platform/physics/Joint.h"

namespace bramble::testing {

// A grabber winch: a body hangs on a spring from a point above; shrinking the maximum distance each
// step reels it up, and it stays up once the winch stops.
TEST_F(PhysicsTest, ASpringJointWhoseMaxDistanceShrinksPullsItsBodyUp) {
    SceneObject* load = ball("load", {0, 0, 0}, 0.2f);
    PhysicsBody* b = body(load, 1);
    auto* spring = load->addComponent<SpringJoint>();
    spring->autoConfigureConnectedAnchor = false;
    spring->connectedAnchor = {0, 5, 0}; // a point in the world: no connected body
    spring->spring = 200;
    spring->damper = 20;
    spring->maxDistance = 5;
    hw.run(1.0);
    float hanging = load->position().y;
    EXPECT_NEAR(hanging, -9.81f / 200, 0.05f); // sags until the spring carries its weight

    class Winch : public Component {
      public:
        SpringJoint* joint = nullptr;

      protected:
        void onFixedStep() override { joint->maxDistance = std::max(1.0f, joint->maxDistance - 0.04f); }
    };
    load->addComponent<Winch>()->joint = spring;
    hw.run(2.0);
    EXPECT_GT(load->position().y, hanging + 3.5f);
    hw.run(2.0);
    EXPECT_NEAR(load->position().y, 4 - 9.81f / 200, 0.05f);
    EXPECT_NEAR(spring->currentDistance(), 1.05f, 0.05f);
    EXPECT_NEAR(b->velocity().y, 0, 0.05f);
}

TEST_F(PhysicsTest, AFixedJointHoldsAndCanBeRetied) {
    SceneObject* post = box("post", {0, 2, 0}, {0.2f, 0.2f, 0.2f});
    PhysicsBody* anchor = body(post, 1, true);
    SceneObject* sign = box("sign", {0.5f, 2, 0}, {0.5f, 0.5f, 0.1f});
    body(sign, 3);
    auto* joint = sign->addComponent<FixedJoint>();
    joint->setConnectedBody(anchor->handle<PhysicsBody>());
    hw.run(1.0);
    EXPECT_NEAR(sign->position().y, 2, 0.02f);
    EXPECT_NEAR(sign->position().x, 0.5f, 0.02f);

    // Connected to nothing, it is tied to the world where it is now; switched off, it falls.
    joint->setConnectedBody(nullptr);
    hw.run(0.5);
    EXPECT_NEAR(sign->position().y, 2, 0.02f);
    joint->setEnabled(false);
    hw.run(0.5);
    EXPECT_LT(sign->position().y, 1.0f);
}

TEST_F(PhysicsTest, RemovingABodyUnderAJointIsSafe) {
    SceneObject* post = box("post", {0, 2, 0}, {0.2f, 0.2f, 0.2f});
    PhysicsBody* anchor = body(post, 1, true);
    SceneObject* sign = box("sign", {0.5f, 2, 0}, {0.5f, 0.5f, 0.1f});
    body(sign, 3);
    sign->addComponent<ConfigurableJoint>()->setConnectedBody(anchor->handle<PhysicsBody>());
    hw.run(0.2);
    post->destroy();
    hw.run(0.5); // the joint lets go of the gone body
    EXPECT_LT(sign->position().y, 1.5f);
}

} // namespace bramble::testing
