#include "PhysicsFixture.h"

namespace bramble::testing {

TEST_F(PhysicsTest, DynamicBodiesMoveTheirObjects) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* crate = box("crate", {0, 3, 0}, {1, 1, 1});
    PhysicsBody* b = body(crate);
    hw.run(0.5);
    // Free fall for half a second: 9.81/2 * 0.25 = 1.23 m.
    EXPECT_NEAR(crate->position().y, 3 - 1.23f, 0.06f);
    EXPECT_NEAR(b->velocity().y, -4.9f, 0.2f);
    // No steps while time stands still.
    hw->time().setTimeScale(0);
    float frozen = crate->position().y;
    hw.frames(30);
    EXPECT_EQ(crate->position().y, frozen);
    hw->time().setTimeScale(1);
    hw.run(1.5);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);

    // Moving the object by hand teleports the body.
    crate->setPosition({3, 0.5f, 0});
    hw.frames(2);
    EXPECT_NEAR(crate->position().x, 3, 1e-3f);
    auto hit = physics().raycast({3, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, crate);
    EXPECT_NEAR(hit->point.y, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirObjectsAndPush) {
    box("floor", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* paddle = box("paddle", {0, 0.5f, 0}, {0.5f, 1, 2});
    PhysicsBody* k = body(paddle, 1, true);
    SceneObject* crate = box("crate", {1.5f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    body(crate, 1);
    hw.run(0.5);
    EXPECT_NEAR(crate->position().x, 1.5f, 1e-3f);
    // Sweep the paddle along +X at 2 m/s: it keeps its place exactly and shoves the crate ahead.
    for (int i = 0; i < 60; ++i) {
        paddle->setPosition({i * (2.0f / 60), 0.5f, 0});
        hw.frames(1);
        EXPECT_NEAR(paddle->position().x, i * (2.0f / 60), 1e-5f);
    }
    EXPECT_GT(crate->position().x, 1.9f);
    EXPECT_GT(k->velocity().x, 1.0f); // measured per step, which may span one frame or two
    auto hit = physics().raycast({-3, 0.5f, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, paddle);
    EXPECT_NEAR(hit->point.x, 2 - 2.0f / 60 - 0.25f, 0.02f);

    // Switched to dynamic it falls over like anything else; back to kinematic it stays put.
    k->setKinematic(false);
    paddle->setPosition({-5, 3, 0});
    hw.run(0.3);
    EXPECT_LT(paddle->position().y, 2.7f);
    k->setKinematic(true);
    float y = paddle->position().y;
    hw.run(0.3);
    EXPECT_NEAR(paddle->position().y, y, 1e-5f);
}

TEST_F(PhysicsTest, ScalingAnObjectScalesItsColliders) {
    struct Case {
        const char* shape;
        glm::vec3 scale;
        float expectTop; // where a ray from above meets it
    };
    const Case cases[] = {
        {"box", {1, 1, 1}, 0.5f},     {"box", {1, 3, 1}, 1.5f},     {"sphere", {2, 2, 2}, 1.0f},
        {"capsule", {1, 2, 1}, 2.0f}, {"capsule", {3, 1, 3}, 1.5f}, // radius 0.5 widened to 1.5 eats the
                                                                    // length
    };
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.scale.y));
        SceneObject* o = hw.object(c.shape);
        o->setPosition({x, 0, 0});
        if (c.shape[0] == 'b')
            o->addComponent<BoxCollider>();
        else if (c.shape[0] == 's')
            o->addComponent<SphereCollider>();
        else
            o->addComponent<CapsuleCollider>();
        o->setLocalScale(c.scale);
        hw.frames(1);
        auto hit = physics().raycast({x, 10, 0}, {0, -1, 0}, 20);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, c.expectTop, 0.01f);
        x += 10;
    }
}

TEST_F(PhysicsTest, ForceModes) {
    struct Case {
        ForceMode mode;
        glm::vec3 push;
        float expectSpeed; // after one 0.02 s step, mass 2
    };
    const Case cases[] = {
        {ForceMode::Force, {100, 0, 0}, 1.0f},
        {ForceMode::Acceleration, {100, 0, 0}, 2.0f},
        {ForceMode::Impulse, {4, 0, 0}, 2.0f},
        {ForceMode::VelocityChange, {4, 0, 0}, 4.0f},
    };
    float z = 0;
    for (const auto& c : cases) {
        SceneObject* o = ball("b", {0, 0, z}, 0.1f);
        PhysicsBody* b = body(o, 2);
        b->useGravity = false;
        hw.frames(3); // settle into the world
        b->addForce(c.push, c.mode);
        hw.world().time().setFixedDeltaTime(0.02f);
        // One frame of 1/60 s may hold zero or one step; step until exactly one more has run.
        float before = o->position().x;
        while (o->position().x == before)
            hw.frames(1);
        EXPECT_NEAR(b->velocity().x, c.expectSpeed, 1e-3f) << int(c.mode);
        z += 2;
    }
}

} // namespace bramble::testing
