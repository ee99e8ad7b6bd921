#include "enemies/CeillingGrabber.h"
#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "enemies/FloorGrabber.h"
#include "enemies/PlantMonster.h"
#include "enemies/Pointer.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerEnemyTypes(TypeRegistry& r) {
    r.registerComponent<EnemyController>("EnemyController");
    r.registerComponent<DestructibleObject>("DestructibleObject");
    r.registerComponent<PlantMonster>("PlantMonster");
    r.registerComponent<CeillingGrabber>("CeillingGrabber");
    r.registerComponent<FloorGrabber>("FloorGrabber");
    r.registerComponent<Pointer>("Pointer");
}

} // namespace bramble
