#include "game/GameModule.h"

#include "platform/core/TypeRegistry.h"

namespace bramble {

// One per game folder, each in that folder's *Types.cpp.
void registerStateTypes(TypeRegistry& r);
void registerStageTypes(TypeRegistry& r);
void registerShootingTypes(TypeRegistry& r);
void registerEnemyTypes(TypeRegistry& r);
void registerInterfaceTypes(TypeRegistry& r);
void registerAdTypes(TypeRegistry& r);

void registerGameTypes(TypeRegistry& r) {
    registerStateTypes(r);
    registerStageTypes(r);
    registerShootingTypes(r);
    registerEnemyTypes(r);
    registerInterfaceTypes(r);
    registerAdTypes(r);
}

} // namespace bramble
