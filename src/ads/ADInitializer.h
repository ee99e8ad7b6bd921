#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// The bare ad SDK initialiser: listens to the network's initialisation and does nothing else (it
// gives no key and starts nothing).
class ADInitializer : public Component {
    BRAMBLE_COMPONENT(ADInitializer)

  protected:
    void onCreate() override;
};

} // namespace bramble
