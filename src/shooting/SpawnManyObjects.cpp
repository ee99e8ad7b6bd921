#include "shooting/SpawnManyObjects.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "shooting/VineShape.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bramble {
namespace {

using namespace vine;

constexpr float kLeafTurn = 0.5f; // how far a leaf turns from facing the camera towards its point

} // namespace

void SpawnManyObjects::declareSettings(Settings<SpawnManyObjects>& s) {
    s.add("pointObj", &SpawnManyObjects::pointObj).add("leavesObj", &SpawnManyObjects::leavesObj);
    VineGrowth::declareSettings(s);
    s.add("numberOfPoints", &SpawnManyObjects::numberOfPoints);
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

SceneObject* SpawnManyObjects::placePoint(glm::vec3 at, glm::quat rotation, SceneObject* struck) {
    SceneObject* point = instantiatePoint(world(), pointObj, at, rotation);
    if (!point) return nullptr;
    ++currentCountOfPoints;
    point->setParent(clingsTo(struck) ? struck : vineHolder.get(), true);
    return point;
}

bool SpawnManyObjects::clingsTo(const SceneObject* struck) const {
    return struck && struck->compareTag("Ragdoll");
}

bool SpawnManyObjects::sproutsLeaf() {
    return world().random().range(0, 9) >= 6;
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
    spreadBranches(*this, *root);
    co_await nextPhysicsStep();
}

Routine SpawnManyObjects::BranchSpread(Handle<SceneObject> go, glm::vec3 rotationOff) {
    return branchSpread(*this, go, rotationOff);
}

SceneObject* SpawnManyObjects::GrowPoint(SceneObject& base, glm::vec3 rotationOffset, float scaleDecline) {
    return growPoint(*this, base, rotationOffset, scaleDecline);
}

void SpawnManyObjects::PointScaleSequence(SceneObject& pointObjTransform, float scaleMult) {
    pointLife(*this, pointObjTransform, scaleMult);
}

void SpawnManyObjects::LeavesGrowSequence(SceneObject& point, glm::quat rotation, bool parent) {
    if (!leavesObj) return;
    growLeaf(world(), leavesObj, point, rotation, parent ? point.parent() : vineHolder.get(), 1, kLeafTurn);
}

void SpawnManyObjects::ClearPoint(SceneObject& point) {
    --currentCountOfPoints;
    point.destroy();
}

} // namespace bramble
