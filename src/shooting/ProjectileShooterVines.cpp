// Vine growth: the shooter's half that turns a seed's contact into a crawling vine.
#include "enemies/EnemyController.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/VineGrower.h"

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

    SceneObject* root = placePoint(*this, contact.point, upOnto(contact.normal), struck);
    if (!root) co_return;
    playSound(world(), "vine_grow"); // once per vine: the mixer spaces them out
    if (struck && struck->layer() == kLegGrabberLayer && legGrabber)
        world().instantiate(legGrabber, contact.point, glm::quat(1, 0, 0, 0));
    if (struck && struck->compareTag("Ragdoll"))
        if (auto* enemy = struck->getComponentInParent<EnemyController>()) enemy->ApplyVineCreepDagame();

    // The root itself never shows; it only seeds the branches.
    growFromRoot(*this, *root, 0);
    co_await nextPhysicsStep();
}

bool ProjectileShooter::clingsTo(const SceneObject* struck) const {
    return struck &&
           (struck->compareTag("Ragdoll") || struck->compareTag("Door") || struck->compareTag("Door_Static"));
}

// Not right in front of the camera, unless on an enemy or a door.
bool ProjectileShooter::mayGrowAt(glm::vec3 at, bool clings) const {
    if (clings) return true;
    Camera* cam = Camera::main(world());
    return !cam || glm::distance(cam->object().position(), at) >= kClearOfCamera;
}

void ProjectileShooter::sproutAt(SceneObject& point, bool clings) {
    if (float(world().random().range(0, 99)) <= leaveSpawnChance)
        LeavesGrowSequence(point, point.rotation(), clings);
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

} // namespace bramble
