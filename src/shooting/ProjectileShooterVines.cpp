// Vine growth: the shooter's half that turns a seed's contact into a crawling vine.
#include "enemies/EnemyController.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/VineShape.h"

#include <glm/gtc/quaternion.hpp>

namespace bramble {
namespace {

using namespace vine;

constexpr int kFlowerChance = 25; // in 100 sprouts
constexpr float kFlowerSize = 1.3f;
constexpr float kLeafTurn = 0.4f; // how far a leaf turns from facing the camera towards its point
constexpr int kLegGrabberLayer = 4;

// Points and leaves ride along with enemies and doors; everything else stays under the holder.
bool clingsTo(const SceneObject& struck) {
    return struck.compareTag("Ragdoll") || struck.compareTag("Door") || struck.compareTag("Door_Static");
}

} // namespace

Routine ProjectileShooter::VineSequence(Contact hit) {
    // The contact's pointers are good only now: everything is done before the wait.
    if (hit.points.empty() || !pointObj) co_return;
    const ContactPoint& contact = hit.points.front();
    SceneObject* struck = hit.collider ? &hit.collider->object() : nullptr;

    glm::quat onSurface = upOnto(contact.normal);
    SceneObject* root =
        world().instantiate(pointObj, contact.point + onSurface * glm::vec3(0, kLift, 0), onSurface);
    if (!root) co_return;
    playSound(world(), "vine_grow"); // once per vine: the mixer spaces them out
    if (struck && struck->layer() == kLegGrabberLayer && legGrabber)
        world().instantiate(legGrabber, contact.point, glm::quat(1, 0, 0, 0));

    bool cling = struck && clingsTo(*struck);
    root->setParent(cling ? struck : vineHolder.get(), true);
    if (struck && struck->compareTag("Ragdoll"))
        if (auto* enemy = struck->getComponentInParent<EnemyController>()) enemy->ApplyVineCreepDagame();

    // The root itself never shows; it only seeds the branches.
    PointScaleSequence(*root, 0);
    spreadBranches(*this, *root);
    co_await nextPhysicsStep();
}

Routine ProjectileShooter::BranchSpread(Handle<SceneObject> go, glm::vec3 rotationOff) {
    return branchSpread(*this, go, rotationOff);
}

SceneObject* ProjectileShooter::GrowPoint(SceneObject& base, glm::vec3 rotationOffset, float scaleDecline) {
    PhysicsSystem* physics = PhysicsSystem::of(world());
    if (!physics || !pointObj) return nullptr;
    std::optional<RaycastHit> hit = rayAhead(*physics, base, offset, layer);
    if (!hit) return nullptr;

    // The heading turns the surface's own frame, not the previous point's, so flat runs keep it.
    glm::quat rotation = upOnto(hit->normal) * turnAboutUp(rotationOffset.y);
    SceneObject* point =
        world().instantiate(pointObj, hit->point + rotation * glm::vec3(0, kLift, 0), rotation);
    if (!point) return nullptr;
    bool cling = hit->object && clingsTo(*hit->object);
    point->setParent(cling ? hit->object : vineHolder.get(), true);
    PointScaleSequence(*point, scaleDecline);

    if (float(world().random().range(0, 99)) <= leaveSpawnChance)
        LeavesGrowSequence(*point, point->rotation(), cling);
    return point;
}

void ProjectileShooter::PointScaleSequence(SceneObject& pointObjTransform, float scaleMult) {
    pointLife(*this, pointObjTransform, scaleMult);
}

void ProjectileShooter::LeavesGrowSequence(SceneObject& point, glm::quat rotation, bool parent) {
    Random& random = world().random();
    TemplateRef sprout;
    float size = 1;
    if (leaveObjSecondary && random.range(0, 99) < kFlowerChance) {
        sprout = leaveObjSecondary;
        size = kFlowerSize;
    } else if (!leavesObj.empty()) {
        sprout = leavesObj[size_t(random.rangeExclusive(0, int(leavesObj.size())))];
    }
    if (!sprout) return;
    growLeaf(world(), sprout, point, rotation, parent ? point.parent() : vineHolder.get(), size, kLeafTurn);
}

void ProjectileShooter::ClearPoint(SceneObject& point) {
    point.destroy();
}

} // namespace bramble
