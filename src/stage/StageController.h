#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Placeholder until this component is built; declares what the game state already calls.
class StageController : public Component {
    BRAMBLE_COMPONENT(StageController)
};

} // namespace bramble
