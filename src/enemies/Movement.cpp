#include "enemies/Movement.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace bramble {

void Movement::onUpdate() {
    object().setPosition(object().position() + movementVector * world().time().deltaTime());
}

} // namespace bramble
