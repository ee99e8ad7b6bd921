#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// A breakable object (doors and the like). Only the entry point seeds call is here so far; the
// breaking itself comes with the destructible objects.
class DestructibleObject : public Component {
    BRAMBLE_COMPONENT(DestructibleObject)
  public:
    void Destruction() {}
};

} // namespace bramble
