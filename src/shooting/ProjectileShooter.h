#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Placeholder until this component is built; declares what the game state already calls.
class ProjectileShooter : public Component {
    BRAMBLE_COMPONENT(ProjectileShooter)
};

} // namespace bramble
