/*
 * Sends a walker towards a target and checks its route, where it stops and the state it reports
 * along the way. In the shared scene a wall blocks the straight line, so the walker depends on a
 * path from the navigation mesh to get round. Other tests switch it off midway, take its target
 * away or pen it in, and give it a ragdoll to carry; one asks for a mesh directly, with no walker.
 */
#include "PhysicsFixture.h"

#include "platform/physics/Navigation.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/physics/WalkControl.h"

#include <set>

namespace bramble::testing {

namespace {

// A 20 x 20 floor with a wall across the straight line from the walker to its target.
class WalkTest : public PhysicsTest {
  protected:
    void SetUp() override {
        box("floor", {0, -0.5f, 0}, {20, 1, 20});
        // Covers x from -3 to 3 and z from -0.25 to 0.25, which leaves 7 units of floor free at
        // either end.
        box("wall", {0, 1, 0}, {6, 2, 0.5f});
        goal = hw.object("goal");
        goal->setPosition({0, 0, 6});
        enemy = hw.object("enemy");
        enemy->setPosition({0, 0, -6});
        walk = enemy->addComponent<WalkControl>();
        walk->target = goal->handle();
        walk->speed = 3;
        walk->stoppingDistance = 1;
    }
    SceneObject *goal, *enemy;
    WalkControl* walk;
};

} // namespace

TEST_F(WalkTest, WalksAroundAnObstacleToItsTargetThenStops) {
    std::vector<NavigatorState> states;
    float closestToWall = 1e9f;
    // Ten seconds at 60 frames each. The straight 12 units would take 4 s at speed 3, so there is
    // room for the detour.
    for (int i = 0; i < 60 * 10; ++i) {
        hw.frames(1);
        // Records a state only when it changes, so the list shows the order of states, and a
        // flicker would appear as an extra entry.
        if (states.empty() || states.back() != walk->navigatorState())
            states.push_back(walk->navigatorState());
        glm::vec3 p = enemy->position();
        // Sampled while level with the wall. If the walker never passed it, the huge starting
        // value would remain and fail the check below.
        if (std::abs(p.z) < 0.5f) closestToWall = std::min(closestToWall, std::abs(p.x));
        // The wall's half sizes, 3 and 0.25, each grown by 0.2, so brushing along it fails too.
        EXPECT_FALSE(std::abs(p.x) < 3.2f && std::abs(p.z) < 0.45f) << "walked into the wall at " << i;
    }
    EXPECT_EQ(states, (std::vector<NavigatorState>{NavigatorState::Idle, NavigatorState::OnPath,
                                                   NavigatorState::Idle}));
    glm::vec3 p = enemy->position();
    float flat = glm::length(glm::vec2(p.x - 0, p.z - 6));
    EXPECT_LE(flat, 1.0f + 1e-3f);
    // Not much nearer than the stopping distance either: it halts on reaching it and doesn't go on
    // to the target.
    EXPECT_GT(flat, 0.9f);
    EXPECT_NEAR(p.y, 0, 0.01f);     // stands on the floor
    EXPECT_LT(closestToWall, 4.5f); // went round the end of the wall, not far out
    EXPECT_GT(glm::dot(enemy->forward(), glm::vec3(0, 0, 1)), 0.3f); // faces where it went
}

TEST_F(WalkTest, SwitchingOffStopsAndTheTargetCanMove) {
    hw.run(0.5);
    EXPECT_EQ(walk->navigatorState(), NavigatorState::OnPath);
    walk->setEnabled(false);
    // Idle straight away, before another frame has run.
    EXPECT_EQ(walk->navigatorState(), NavigatorState::Idle);
    glm::vec3 held = enemy->position();
    hw.run(0.5);
    EXPECT_EQ(enemy->position(), held);
    walk->setEnabled(true);
    goal->setPosition({-8, 0, -8}); // same side of the wall now
    // From its start the new target is about 8.2 units off, under 3 s at speed 3, so 6 s leaves a
    // wide margin.
    hw.run(6);
    EXPECT_EQ(walk->navigatorState(), NavigatorState::Idle);
    EXPECT_LE(glm::length(glm::vec2(enemy->position().x + 8, enemy->position().z + 8)), 1.0f + 1e-3f);
}

TEST_F(WalkTest, AnUnreachableOrMissingTargetLeavesItSeekingOrIdle) {
    // The handle is cleared first, so that the tag is what the walker has left to find a target
    // by.
    walk->target = {};
    walk->targetTag = "Nobody";
    hw.run(0.3);
    EXPECT_EQ(walk->navigatorState(), NavigatorState::Idle);
    // A target inside a walled pen: the walker goes as near as it can and keeps seeking.
    box("penN", {10, 1, 13}, {6.4f, 2, 0.4f});
    box("penS", {10, 1, 7}, {6.4f, 2, 0.4f});
    box("penE", {13, 1, 10}, {0.4f, 2, 6});
    box("penW", {7, 1, 10}, {0.4f, 2, 6});
    // The main floor ends at x = 10 and z = 10. The pad, from 7 to 13 on both axes with its top at
    // 0, puts ground under the rest of the pen.
    box("pad", {10, -0.5f, 10}, {6, 1, 6});
    // Meshes are kept once built, and the world has already run, so they are dropped here for the
    // pen to be taken into account.
    Navigation::of(hw.world())->invalidateAll();
    SceneObject* caged = hw.object("MainCamera");
    caged->tag = "MainCamera";
    caged->setPosition({10, 0, 10});
    walk->targetTag = "MainCamera";
    hw.run(8);
    EXPECT_NE(walk->navigatorState(), NavigatorState::Idle);
    glm::vec3 p = enemy->position();
    EXPECT_FALSE(p.x > 7.2f && p.x < 12.8f && p.z > 7.2f && p.z < 12.8f) << "got into the pen";
    // The pen's outer faces are 3.2 from the target. A corner is about 4.53 away, so waiting there
    // would not pass.
    EXPECT_LT(glm::length(glm::vec2(p.x - 10, p.z - 10)), 4.5f) << "didn't come near";
}

TEST(NavigationTest, EachSceneGetsItsOwnMeshBuiltAfterItGoesLive) {
    HeadlessWorld hw;
    // Returns a scene builder. The flag is captured by value because the builder outlives the call
    // that made it.
    auto level = [](bool withFloor) {
        return [withFloor](Scene& s, std::string&) {
            if (withFloor) {
                SceneObject* floor = s.createObject("floor");
                floor->setPosition({0, -0.5f, 0});
                floor->addComponent<BoxCollider>()->size = {10, 1, 10};
            }
            return true;
        };
    };
    Navigation* nav = Navigation::of(hw.world());
    ASSERT_TRUE(nav);
    Scene* a = hw->openScene("a", level(true));
    NavMesh* mesh = nav->meshFor(*a);
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->polygonCount(), 0);
    EXPECT_EQ(nav->meshFor(*a), mesh); // shared, not rebuilt
    auto path = mesh->findPath({-4, 0, -4}, {4, 0, 4});
    ASSERT_GE(path.size(), 2u);
    EXPECT_NEAR(path.back().x, 4, 0.2f);
    Scene* b = hw->openScene("b", level(false));
    // A scene without ground yields null, not an empty mesh, so callers have to check.
    EXPECT_EQ(nav->meshFor(*b), nullptr); // nothing walkable there
}

TEST_F(WalkTest, CarriesARagdollAlongUntilItDies) {
    auto* puppet = enemy->addComponent<RagdollPuppet>();
    // Short enough that the walker, with more than 12 units to go, is still on its way.
    hw.run(1.5);
    EXPECT_EQ(puppet->pose(), PuppetPose::Walk);
    glm::vec3 pelvis = puppet->limb(LimbId::Pelvis)->position();
    EXPECT_LT(glm::length(glm::vec2(pelvis.x - enemy->position().x, pelvis.z - enemy->position().z)), 0.1f);
    puppet->kill();
    // Nothing tells the walker directly that the puppet died; it has two frames to notice and
    // stop.
    hw.frames(2);
    EXPECT_EQ(walk->navigatorState(), NavigatorState::Idle);
    glm::vec3 at = enemy->position();
    hw.run(0.5);
    EXPECT_EQ(enemy->position(), at);
}

} // namespace bramble::testing
