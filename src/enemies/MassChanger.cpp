#include "enemies/MassChanger.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"

namespace bramble {

void MassChanger::onStart() {
    for (PhysicsBody* b : object().getComponentsInChildren<PhysicsBody>(true))
        b->setMass(b->mass * massMult);
}

} // namespace bramble
