#include "shooting/SpawnManyObjects.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "shooting/VineGrower.h"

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

bool SpawnManyObjects::clingsTo(const SceneObject* struck) const {
    return struck && struck->compareTag("Ragdoll");
}

void SpawnManyObjects::sproutAt(SceneObject& point, bool clings) {
    if (world().random().range(0, 9) < 6 || !leavesObj) return;
    growLeaf(world(), leavesObj, point, point.rotation(), clings ? point.parent() : vineHolder.get(), 1,
             kLeafTurn);
}

Routine SpawnManyObjects::VineSequence() {
    PhysicsSystem* physics = PhysicsSystem::of(world());
    Camera* cam = Camera::main(world());
    Input* input = world().system<Input>();
    if (!physics || !cam || !input || !pointObj) co_return;
    Ray ray = cam->screenPointToRay(input->pointerPosition());
    std::optional<RaycastHit> hit = physics->raycast(ray.origin, ray.direction, kTapDistance, layer);
    if (!hit) co_return;

    SceneObject* root = placePoint(*this, hit->point, upOnto(hit->normal), hit->object);
    if (!root) co_return;
    // Unlike a seed's vine, the root shows at full size.
    growFromRoot(*this, *root, 1);
    co_await nextPhysicsStep();
}

} // namespace bramble
