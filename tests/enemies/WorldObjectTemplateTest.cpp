/*
 * Checks the real templates from the asset database, whose clips, joints and child objects have to
 * fit the components' code. The plant and the ceiling grabber are also set near a real enemy and
 * struck with a seed, and the tests then wait for the visible results in their order. A wait that
 * times out gives a negative number and so fails its ASSERT_GE.
 */
#include "WorldObjectLevel.h"

#include "enemies/FloorGrabber.h"
#include "enemies/Pointer.h"
#include "platform/tween/Animator.h"

namespace bramble::testing {
namespace {

class WorldObjectTemplates : public WorldObjectLevel {
  protected:
    SceneObject* place(const char* name, glm::vec3 at) {
        auto* db = rig.world().service<AssetDatabase>();
        TemplateRef t = db->templateByName(name);
        EXPECT_TRUE(t) << name;
        // A missing template is recorded as a failure and gives null, so callers must assert
        // before using the result.
        return t ? rig.world().instantiate(t, at, glm::quat(1, 0, 0, 0), root) : nullptr;
    }
};

// The real plant: dormant and unarmed as placed, its "Snap" and "RunAway" clips move the model.
TEST_F(WorldObjectTemplates, ThePlantMonsterWakesSnapsWithItsJawsAndRunsOnItsFeet) {
    open();
    SceneObject* o = place("PlantMonster", {0, 0, 10});
    ASSERT_NE(o, nullptr);
    auto* p = o->getComponent<PlantMonster>();
    EnemyController* meal = realEnemy({1.2f, 0, 10});
    ASSERT_TRUE(p->anim && p->plantMonster && p->grabJoint);
    EXPECT_FALSE(o->getComponent<Collider>()->enabled());
    EXPECT_FALSE(p->plantMonster->activeSelf());
    SceneObject* jaw = p->plantMonster->find("Body/Neck/UpperJaw");
    SceneObject* foot = p->plantMonster->find("Body/Foot.L");
    ASSERT_TRUE(jaw && foot);
    // Rest poses are taken before waking, as the clips turn these same joints.
    glm::quat jawRest = jaw->localRotation(), footRest = foot->localRotation();

    wake(p);
    ASSERT_GE(until([&] { return p->anim->object().activeInHierarchy() && p->target; }, 1), 0);
    // Two unit quaternions for the same rotation give a dot of plus or minus 1, hence the abs;
    // below 0.99 means a turn of more than about 16 degrees.
    ASSERT_GE(until([&] { return std::abs(glm::dot(jaw->localRotation(), jawRest)) < 0.99f; }, 3), 0);
    EXPECT_FALSE(meal->isDead); // the jaws open before the bite
    ASSERT_GE(until([&] { return meal->isDead; }, 1), 0);
    rig.run(0.2);
    EXPECT_NEAR(std::abs(glm::dot(jaw->localRotation(), jawRest)), 1, 1e-4f); // shut on its meal
    ASSERT_GE(until([&] { return std::abs(glm::dot(foot->localRotation(), footRest)) < 0.99f; }, 3), 0);
    ASSERT_GE(until([&] { return !o->activeSelf(); }, 5), 0);
}

TEST_F(WorldObjectTemplates, TheGrabberAndPointerTemplatesComeReadyToUse) {
    open();
    SceneObject* g = place("CeillingGrabber", {0, kCeiling - 0.2f, 10});
    SceneObject* f = place("FloorGrabber", {4, 0, 10});
    SceneObject* p = place("Pointer", {0, 0, 10});
    ASSERT_TRUE(g && f && p);
    rig.frames(1);
    auto* grabber = g->getComponent<CeillingGrabber>();
    EXPECT_TRUE(grabber->joint && grabber->line && grabber->col);
    EXPECT_GT(grabber->line->segmentLength, 0); // drawn as a vine, not a hairline
    EXPECT_TRUE(grabber->onBoardGO->activeSelf());
    auto* floor = f->getComponent<FloorGrabber>();
    ASSERT_TRUE(floor->col);
    EXPECT_TRUE(floor->col->isTrigger);
    EXPECT_TRUE(p->getComponent<Pointer>()->objectToMove);

    // The grabber's spring carries a real enemy up to the ceiling.
    EnemyController* e = realEnemy({0, 0, 10});
    // The enemy stands straight below the grabber; when it dies, its body must be higher than 4 -
    // 0.8 = 3.2.
    ASSERT_TRUE(strike(grabber));
    ASSERT_GE(until([&] { return e->isDead; }, 8), 0);
    EXPECT_GT(e->vineGrabRB->object().position().y, kCeiling - 0.8f);
}

} // namespace
} // namespace bramble::testing
