#include "platform/physics/MuscleHitReceiver.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RagdollPuppet.h"

namespace bramble {

void MuscleHitReceiver::hit(const MuscleHit& h) {
    if (RagdollPuppet* p = puppet_.get()) return p->hit(limb_, h);
    // A limb that lost its puppet is just a body.
    if (auto* b = object().getComponent<PhysicsBody>())
        b->addForceAtPosition(h.force, h.point, ForceMode::Impulse);
}

} // namespace bramble
