#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerEnemyTypes(TypeRegistry& r) {
    r.registerComponent<EnemyController>("EnemyController");
    r.registerComponent<DestructibleObject>("DestructibleObject");
}

} // namespace bramble
