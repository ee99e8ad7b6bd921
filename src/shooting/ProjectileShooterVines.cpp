// Vine growth: the shooter's half that turns a seed's contact into a crawling vine.
#include "enemies/EnemyController.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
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
// A vine on the scenery this near the camera would fill the bottom of the view (the floor under the
// gun is 2-4 units away), and its leaves would stay there all stage.
constexpr float kClearOfCamera = 4.0f;

} // namespace

Routine ProjectileShooter::VineSequence(Contact hit) {
    // The contact's pointers are good only now: everything is done before the wait.
    if (hit.points.empty() || !pointObj) co_return;
    const ContactPoint& contact = hit.points.front();
    SceneObject* struck = hit.collider ? &hit.collider->object() : nullptr;

    SceneObject* root = placePoint(contact.point, upOnto(contact.normal), struck);
    if (!root) co_return;
    playSound(world(), "vine_grow"); // once per vine: the mixer spaces them out
    if (struck && struck->layer() == kLegGrabberLayer && legGrabber)
        world().instantiate(legGrabber, contact.point, glm::quat(1, 0, 0, 0));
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
    return growPoint(*this, base, rotationOffset, scaleDecline);
}

// Points and leaves ride along with enemies and doors; everything else stays under the holder, but
// not right in front of the camera. An enemy or a door there still takes its vine.
SceneObject* ProjectileShooter::placePoint(glm::vec3 at, glm::quat rotation, SceneObject* struck) {
    bool clings = clingsTo(struck);
    if (!clings)
        if (Camera* cam = Camera::main(world());
            cam && glm::distance(cam->object().position(), at) < kClearOfCamera)
            return nullptr;
    SceneObject* point = instantiatePoint(world(), pointObj, at, rotation);
    if (point) point->setParent(clings ? struck : vineHolder.get(), true);
    return point;
}

bool ProjectileShooter::clingsTo(const SceneObject* struck) const {
    return struck &&
           (struck->compareTag("Ragdoll") || struck->compareTag("Door") || struck->compareTag("Door_Static"));
}

bool ProjectileShooter::sproutsLeaf() {
    return float(world().random().range(0, 99)) <= leaveSpawnChance;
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
