/*
 * Gives the type registry the names of three component classes and one data asset class; files
 * refer to a class by these strings.
 */
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "game/SocialInitializer.h"
#include "game/VineScriptableObj.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerStateTypes(TypeRegistry& r) {
    r.registerComponent<GameSession>("GameSession");
    r.registerComponent<LevelManager>("LevelManager");
    r.registerComponent<SocialInitializer>("SocialInitializer");
    r.registerAsset<VineScriptableObj>("VineScriptableObj");
}

} // namespace bramble
