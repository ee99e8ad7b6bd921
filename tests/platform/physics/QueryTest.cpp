/*
 * Checks ray and sphere queries against colliders at known places, and the layer table that
 * decides which layers collide. The raycast tests share one row of walls, built afresh for each
 * test, and shoot from the origin along +Z. The layer table is read from text and from the project
 * file without a world, then changed in a running world to let one body fall through a floor that
 * holds another.
 */
#include "PhysicsFixture.h"

#include "platform/physics/PhysicsLayers.h"

namespace bramble::testing {

namespace {

// Three walls across the +Z axis at z = 2, 4 and 6, on layers 1, 2 and 3, and a trigger at z = 1.
class RaycastTest : public PhysicsTest {
  protected:
    void SetUp() override {
        near_ = box("near", {0, 0, 2}, {2, 2, 0.2f}, 1);
        mid_ = box("mid", {0, 0, 4}, {2, 2, 0.2f}, 2);
        far_ = box("far", {0, 0, 6}, {2, 2, 0.2f}, 3);
        trigger_ = box("trigger", {0, 0, 1}, {2, 2, 0.2f}, 1);
        trigger_->getComponent<BoxCollider>()->isTrigger = true;
    }
    SceneObject *near_, *mid_, *far_, *trigger_;
};

} // namespace

TEST_F(RaycastTest, HitsTheNearestColliderOnTheMask) {
    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        const char* want; // null: no hit
        float distance;
    };
    // Distances run to the front face: a wall centred at z = 2 and 0.2 thick is met at 2 - 0.1 =
    // 1.9. The fourth mask picks layer 0, where this scene has nothing; the last case lets the
    // trigger count, and it stands in front of the near wall.
    const Case cases[] = {
        {~0u, QueryTriggers::Ignore, "near", 1.9f},
        {(1u << 2) | (1u << 3), QueryTriggers::Ignore, "mid", 3.9f},
        {1u << 3, QueryTriggers::Ignore, "far", 5.9f},
        {1u << 0, QueryTriggers::Ignore, nullptr, 0},
        {~0u, QueryTriggers::Collide, "trigger", 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask(c.mask), c.triggers);
        if (!c.want) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->name, c.want);
        EXPECT_EQ(hit->collider, hit->object->getComponent<BoxCollider>());
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +Z, so the hit's z equals its distance.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
    }
}

TEST_F(RaycastTest, LengthAndAllHits) {
    // Stops 0.1 short of the near wall's face at 1.9.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 1.8f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 10)); // no direction: nothing, no crash
    auto all = physics().raycastAll({0, 0, 0}, {0, 0, 5}, 10); // direction needn't be unit length
    // Three and not four, because the trigger is left out unless asked for. The order is nearest
    // first.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object, near_);
    EXPECT_EQ(all[1].object, mid_);
    EXPECT_EQ(all[2].object, far_);
    // The distance is in world units, not in multiples of the length-5 direction.
    EXPECT_NEAR(all[2].distance, 5.9f, 1e-3f);
}

TEST_F(RaycastTest, SwitchedOffCollidersAreNotHit) {
    near_->getComponent<BoxCollider>()->setEnabled(false);
    // No frame runs between the switch and the query, so the change has to show at once.
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, mid_);
    near_->setActive(false);
    near_->setActive(true); // the collider stays off
    EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, 10)->object, mid_);
    near_->getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, 10)->object, near_);
}

TEST_F(RaycastTest, ALayerChangeTakesEffectAtTheNextStep) {
    near_->setLayer(3); // as the game does when it retags a limb
    // Two frames, because a single one may pass without a fixed step.
    hw.frames(2);
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask(1u << 1));
    EXPECT_FALSE(hit); // the trigger is skipped and nothing else is on layer 1 now
    hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask(1u << 3));
    ASSERT_TRUE(hit);
    // Both walls are on layer 3 now, and the one at z = 2 hides the one at z = 6.
    EXPECT_EQ(hit->object, near_);
}

TEST_F(PhysicsTest, OverlapSphereByLayer) {
    // Seen from the origin, b begins at 1.2 - 0.5 = 0.7 and the crate at 1.2 - 0.25 = 0.95, so a
    // radius of 1 reaches both while 0.4 misses b.
    ball("a", {0, 0, 0}, 0.5f, 1);
    ball("b", {1.2f, 0, 0}, 0.5f, 2);
    ball("far", {5, 0, 0}, 0.5f, 1);
    // A body made of two colliders: the child's own collider is what the query returns.
    SceneObject* crate = box("crate", {-1.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, 3);
    body(crate, 1, true);
    // The position is in world space despite the parent: the query at z = 3 below finds the lid
    // there.
    SceneObject* lid = box("lid", {-1.2f, 0, 3}, {0.5f, 0.5f, 0.5f}, 3, crate);
    hw.frames(1);

    auto names = [&](glm::vec3 c, float r, uint32_t mask) {
        std::vector<std::string> out;
        for (Collider* col : physics().overlapSphere(c, r, LayerMask(mask)))
            out.push_back(col->object().name);
        // Sorted so that the comparison doesn't depend on the order in which the query returns its
        // hits.
        std::sort(out.begin(), out.end());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names({0, 0, 0}, 1.0f, ~0u), (V{"a", "b", "crate"}));
    EXPECT_EQ(names({0, 0, 0}, 1.0f, 1u << 2), (V{"b"}));
    EXPECT_EQ(names({0, 0, 0}, 1.0f, 1u << 1), (V{"a"}));
    EXPECT_EQ(names({0, 0, 0}, 0.4f, 1u << 2), V{});
    EXPECT_EQ(names({-1.2f, 0, 3}, 0.3f, ~0u), (V{"lid"}));
    // The lid has no body of its own, so its collider reports the one on its parent.
    EXPECT_EQ(physics().overlapSphere({-1.2f, 0, 3}, 0.3f)[0]->attachedBody(),
              crate->getComponent<PhysicsBody>());
    (void)lid;
}

TEST(PhysicsLayersTest, ReadsNamesAndTheMatrix) {
    PhysicsLayers layers;
    std::string error;
    // A name's place in the list is its layer number, so LegGrabber is 4 and Seed is 6. An ignored
    // pair may mix names and numbers: the 1 stands for Ground.
    ASSERT_TRUE(layers.loadText(R"({"layers": ["Default", "Ground", "", "", "LegGrabber", "", "Seed"],
        "collisionMatrix": {"ignore": [["Seed", "Seed"], ["Seed", 1]]}})",
                                "project.json", error))
        << error;
    EXPECT_EQ(layers.layerIndex("LegGrabber"), 4);
    EXPECT_EQ(layers.layerIndex("Nope"), -1);
    EXPECT_EQ(layers.layerIndex(""), -1);
    EXPECT_FALSE(layers.collides(6, 6));
    EXPECT_FALSE(layers.collides(1, 6));
    // The pair was listed once, as Seed and 1, yet holds in both directions.
    EXPECT_FALSE(layers.collides(6, 1));
    EXPECT_TRUE(layers.collides(6, 0));
    // An unknown name adds no bit: Ground and Seed alone give 2 + 64 = 66.
    EXPECT_EQ(layers.mask({"Ground", "Seed", "Nope"}).bits, (1u << 1) | (1u << 6));

    // A bad file changes nothing and says what is wrong.
    EXPECT_FALSE(layers.loadText(R"({"collisionMatrix": {"ignore": [["Seed", "Ghost"]]}})", "p.json", error));
    EXPECT_NE(error.find("Ghost"), std::string::npos);
    EXPECT_EQ(layers.layerIndex("Seed"), 6);
    // Valid JSON, but a list where an object is expected.
    EXPECT_FALSE(layers.loadText("[1]", "p.json", error));
}

TEST(PhysicsLayersTest, TheProjectFileLoads) {
    PhysicsLayers layers;
    std::string error;
    ASSERT_TRUE(layers.load(std::string(BRAMBLE_TEST_ASSETS) + "/project.json", error)) << error;
    EXPECT_EQ(layers.layerIndex("Default"), 0);
    EXPECT_EQ(layers.layerIndex("LegGrabber"), 4);
    EXPECT_GE(layers.layerIndex("Ragdoll"), 0);
    EXPECT_GE(layers.layerIndex("Seed"), 0);
}

TEST_F(PhysicsTest, TheCollisionMatrixKeepsLayersApart) {
    // Layers 20 and 21 are unnamed in the project file, so they collide with everything at first.
    box("floor", {0, -0.5f, 0}, {10, 1, 10}, 20);
    SceneObject* falling = ball("ghost", {0, 1, 0}, 0.25f, 21);
    body(falling);
    SceneObject* solid = ball("solid", {2, 1, 0}, 0.25f, 0);
    body(solid);
    physics().layers().setCollides(20, 21, false);
    // Called after the matrix edit because the floor and both balls were already there when it
    // changed.
    physics().refreshLayers();
    hw.run(1.5);
    // Below -1 means past the underside of the floor, which spans y = -1 to 0. The solid ball, on
    // layer 0, rests with its centre one radius above the top.
    EXPECT_LT(falling->position().y, -1.0f);
    EXPECT_NEAR(solid->position().y, 0.25f, 0.03f);
}

} // namespace bramble::testing
