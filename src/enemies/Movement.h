#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace bramble {

// Moves its object at a constant velocity, in world units per second of game time.
class Movement : public Component {
    BRAMBLE_COMPONENT(Movement)
  public:
    glm::vec3 movementVector{0};

    static void declareSettings(Settings<Movement>& s) { s.add("movementVector", &Movement::movementVector); }

  protected:
    void onUpdate() override;
};

} // namespace bramble
