#include "enemies/ForceApplier.h"

#include "enemies/MuscleBlow.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"

namespace bramble {

void ForceApplier::onUpdate() {
    Input* input = world().system<Input>();
    if (!input || !input->pointerDown()) return;
    Camera* cam = Camera::main(world());
    PhysicsSystem* physics = PhysicsSystem::of(world());
    if (!cam || !physics) return;
    Ray ray = cam->screenPointToRay(input->pointerPosition());
    auto hit = physics->raycast(ray.origin, ray.direction, kReach, layerAffect);
    if (!hit || !hit->body) return;
    auto* muscle = hit->body->object().getComponent<MuscleHitReceiver>();
    if (!muscle) return;
    muscle->hit(muscleBlow(unpin, ray.direction * force, hit->point, world().time().fixedDeltaTime()));
}

} // namespace bramble
