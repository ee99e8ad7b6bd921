/*
 * Ties six shooting component classes to name strings in the registry passed in; each string is
 * separate from the class name, so renaming a class leaves its registered name as it was.
 */
#include "platform/core/TypeRegistry.h"
#include "shooting/CrystalTree.h"
#include "shooting/Projectile.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/SeedGun.h"
#include "shooting/TombTree.h"
#include "shooting/TombTreeController.h"

namespace bramble {

void registerShootingTypes(TypeRegistry& r) {
    r.registerComponent<ProjectileShooter>("ProjectileShooter");
    r.registerComponent<Projectile>("Projectile");
    r.registerComponent<SeedGun>("SeedGun");
    r.registerComponent<CrystalTree>("CrystalTree");
    r.registerComponent<TombTree>("TombTree");
    r.registerComponent<TombTreeController>("TombTreeController");
}

} // namespace bramble
