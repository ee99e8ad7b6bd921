/*
 * Makes the enemy and hazard components known to the type registry, each under a text name.
 */
#include "enemies/CeillingGrabber.h"
#include "enemies/CoinBox.h"
#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyKiller.h"
#include "enemies/ExplosiveBarrel.h"
#include "enemies/FloorGrabber.h"
#include "enemies/ForceApplier.h"
#include "enemies/MassChanger.h"
#include "enemies/Movement.h"
#include "enemies/PlantMonster.h"
#include "enemies/Pointer.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// The string is a key of its own: renaming a class in C++ does not change it. Whatever looks a
// component up by name needs this exact spelling, CeillingGrabber included, and a new component
// type needs its own line here.
void registerEnemyTypes(TypeRegistry& r) {
    r.registerComponent<EnemyController>("EnemyController");
    r.registerComponent<DestructibleObject>("DestructibleObject");
    r.registerComponent<ExplosiveBarrel>("ExplosiveBarrel");
    r.registerComponent<CoinBox>("CoinBox");
    r.registerComponent<ForceApplier>("ForceApplier");
    r.registerComponent<EnemyKiller>("EnemyKiller");
    r.registerComponent<MassChanger>("MassChanger");
    r.registerComponent<Movement>("Movement");
    r.registerComponent<PlantMonster>("PlantMonster");
    r.registerComponent<CeillingGrabber>("CeillingGrabber");
    r.registerComponent<FloorGrabber>("FloorGrabber");
    r.registerComponent<Pointer>("Pointer");
}

} // namespace bramble
