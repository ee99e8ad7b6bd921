/*
 * A press starts a routine that casts a ray from the pointer, puts a root point where it hits and
 * starts one routine per branch. A branch steps from point to point through GrowPoint, which
 * probes the surface, places the next point and starts its timed life, sometimes with a leaf.
 * Routines from several presses can run side by side and share one count: placePoint raises it,
 * ClearPoint lowers it and onUpdate shows it.
 */
#include "shooting/SpawnManyObjects.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/TextLabel.h"
#include "shooting/VineShape.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bramble {
namespace {

using namespace vine;

constexpr float kLeafTurn = 0.5f; // how far a leaf turns from facing the camera towards its point

bool clingsTo(const SceneObject* struck) {
    return struck && struck->compareTag("Ragdoll");
}

} // namespace

void SpawnManyObjects::declareSettings(Settings<SpawnManyObjects>& s) {
    s.add("pointObj", &SpawnManyObjects::pointObj)
        .add("leavesObj", &SpawnManyObjects::leavesObj)
        .add("vineHolder", &SpawnManyObjects::vineHolder)
        .add("numberOfObjects", &SpawnManyObjects::numberOfObjects)
        .add("numberOfBranches", &SpawnManyObjects::numberOfBranches)
        .add("spreadInterval", &SpawnManyObjects::spreadInterval)
        .add("turnEvery", &SpawnManyObjects::turnEvery)
        .add("offset", &SpawnManyObjects::offset)
        .add("rotationSpreadDeg", &SpawnManyObjects::rotationSpreadDeg)
        .add("layer", &SpawnManyObjects::layer)
        .add("numberOfPoints", &SpawnManyObjects::numberOfPoints);
}

void SpawnManyObjects::onStart() {
    world().time().setTargetFrameRate(60);
}

void SpawnManyObjects::onUpdate() {
    Input* input = world().system<Input>();
    if (input && input->pointerDown()) startRoutine(VineSequence());
    // Only a changed count is written: setting the text rebuilds the label.
    if (currentCountOfPoints != prevNumberOfPoints) {
        if (TextLabel* label = numberOfPoints.get()) label->setText(std::to_string(currentCountOfPoints));
        prevNumberOfPoints = currentCountOfPoints;
    }
}

// The lift runs along the rotated up, so on a wall the point stands out from the wall. The count
// rises only once the template has been instantiated, and ClearPoint must balance it.
SceneObject* SpawnManyObjects::placePoint(glm::vec3 at, glm::quat rotation, SceneObject* struck) {
    SceneObject* point = world().instantiate(pointObj, at + rotation * glm::vec3(0, kLift, 0), rotation);
    if (!point) return nullptr;
    ++currentCountOfPoints;
    point->setParent(clingsTo(struck) ? struck : vineHolder.get(), true);
    return point;
}

Routine SpawnManyObjects::VineSequence() {
    PhysicsSystem* physics = PhysicsSystem::of(world());
    Camera* cam = Camera::main(world());
    Input* input = world().system<Input>();
    if (!physics || !cam || !input || !pointObj) co_return;
    Ray ray = cam->screenPointToRay(input->pointerPosition());
    std::optional<RaycastHit> hit = physics->raycast(ray.origin, ray.direction, kTapDistance, layer);
    if (!hit) co_return;

    SceneObject* root = placePoint(hit->point, upOnto(hit->normal), hit->object);
    if (!root) co_return;
    // Unlike a seed's vine, the root shows at full size.
    PointScaleSequence(*root, 1);
    if (numberOfBranches > 0) {
        // Whole degrees: 7 branches get a step of 51, so their headings run from 0 to 306 and the
        // last gap is 54.
        int step = 360 / numberOfBranches;
        for (int k = 0; k < numberOfBranches; ++k)
            startRoutine(BranchSpread(root->handle(), glm::vec3(0, float(k * step), 0)));
    }
    co_await nextPhysicsStep();
}

// Takes a handle because the base point can be destroyed during a wait, which ends the branch. The
// first point is probed along the root's own forward whatever rotationOff is; the heading shows
// from the second point on.
Routine SpawnManyObjects::BranchSpread(Handle<SceneObject> go, glm::vec3 rotationOff) {
    float scaleDecline = 1;
    int every = std::max(turnEvery, 1);
    float spread = std::abs(rotationSpreadDeg);
    for (int i = 0; i < numberOfObjects; ++i) {
        if (i % every == 0) rotationOff.y += world().random().range(-spread, spread);
        SceneObject* base = go.get();
        SceneObject* next = base ? GrowPoint(*base, rotationOff, scaleDecline) : nullptr;
        if (!next) co_return;
        go = next->handle();
        // 30 points go from 1 down to 0.42; the factor stays above zero for up to 50 points.
        scaleDecline -= kScaleStep;
        co_await waitSeconds(spreadInterval);
    }
}

SceneObject* SpawnManyObjects::GrowPoint(SceneObject& base, glm::vec3 rotationOffset, float scaleDecline) {
    PhysicsSystem* physics = PhysicsSystem::of(world());
    if (!physics || !pointObj) return nullptr;
    glm::vec3 up = base.up();
    glm::vec3 origin = base.position() + base.forward() * offset + up * kRayRise;
    std::optional<RaycastHit> hit = physics->raycast(origin, -up, kRayLength, layer);
    if (!hit) return nullptr;
    // The turn is applied first and the tilt onto the normal second, so the heading swings about
    // the surface normal; swapped, it would tip points off a slope.
    glm::quat rotation = upOnto(hit->normal) * turnAboutUp(rotationOffset.y);
    SceneObject* point = placePoint(hit->point, rotation, hit->object);
    if (!point) return nullptr;
    PointScaleSequence(*point, scaleDecline);
    if (world().random().range(0, 9) >= 6)
        LeavesGrowSequence(*point, point->rotation(), clingsTo(hit->object));
    return point;
}

void SpawnManyObjects::PointScaleSequence(SceneObject& pointObjTransform, float scaleMult) {
    SceneObject& point = pointObjTransform;
    // Read before the scale is zeroed, since the growth tween aims for it.
    glm::vec3 full = point.localScale() * scaleMult;
    point.setLocalScale(glm::vec3(0));
    TweenSystem* tweens = TweenSystem::of(world());
    if (!tweens) return;
    Handle<SpawnManyObjects> self = handle<SpawnManyObjects>();
    Handle<SceneObject> pointHandle = point.handle();
    // A point lasts 1 + 3 + 1 = 5 seconds, far longer than the default spreadInterval of 0.05, so
    // it is normally still there when the next one is probed from it.
    Sequence& life = tweens->sequence(point);
    life.append(tweens->scale(point, full, kGrowSeconds));
    life.appendInterval(kHoldSeconds);
    life.append(tweens->scale(point, glm::vec3(0), kShrinkSeconds));
    // Handles, not pointers, since this runs seconds later, when either object may be gone.
    life.appendCallback([self, pointHandle] {
        SceneObject* p = pointHandle.get();
        if (!p) return;
        if (SpawnManyObjects* bench = self.get())
            bench->ClearPoint(*p);
        else
            p->destroy();
    });
    life.play();
}

void SpawnManyObjects::LeavesGrowSequence(SceneObject& point, glm::quat rotation, bool parent) {
    if (!leavesObj) return;
    Random& random = world().random();
    SceneObject* leaf = world().instantiate(leavesObj, point.position(), rotation);
    if (!leaf) return;
    // Hung beside the point, not under it, so the point shrinking to zero does not shrink the leaf
    // too.
    leaf->setParent(parent ? point.parent() : vineHolder.get(), true);
    glm::vec3 full = leaf->localScale() * random.range(0.3f, 1.0f);
    leaf->setLocalScale(glm::vec3(0));
    if (Camera* cam = Camera::main(world())) {
        glm::vec3 look = leaf->position() - cam->object().position();
        float distance = glm::length(look);
        // Skipped when the leaf is at the camera or straight above or below it, where kUp gives no
        // usable look rotation; the leaf then keeps the rotation passed in.
        if (distance > 1e-5f && std::abs(glm::dot(look / distance, kUp)) < 0.9999f)
            leaf->setRotation(nlerp(glm::quatLookAtLH(look / distance, kUp), rotation, kLeafTurn));
    }
    float roll = float(random.range(-50, 49));
    // Multiplied on the right, the roll is about the leaf's own z axis, so it must follow the
    // facing step.
    leaf->setRotation(leaf->rotation() * glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)));
    TweenSystem* tweens = TweenSystem::of(world());
    if (!tweens) {
        leaf->setLocalScale(full);
        return;
    }
    Sequence& grow = tweens->sequence(*leaf);
    grow.appendInterval(kLeafDelay);
    grow.append(tweens->scale(*leaf, full, kLeafGrowSeconds));
    grow.play();
}

void SpawnManyObjects::ClearPoint(SceneObject& point) {
    --currentCountOfPoints;
    point.destroy();
}

} // namespace bramble
