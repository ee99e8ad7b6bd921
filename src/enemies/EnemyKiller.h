#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// A pit or a spiked floor: any living enemy that touches it dies at once.
class EnemyKiller : public Component {
    BRAMBLE_COMPONENT(EnemyKiller)
  protected:
    void onContact(const Contact& contact) override;
};

} // namespace bramble
