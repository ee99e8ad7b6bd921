#include "platform/assets/AssetModule.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

#include <filesystem>

namespace bramble {

void registerAssetTypes(TypeRegistry&) {}

void installAssets(World& world, const PlatformOptions& options) {
    auto db = std::make_shared<AssetDatabase>(resolveAssetDir(options.assetDir));
    db->attach(world);
    std::string list = db->assetDir() + "/scenes/scenes.json";
    if (std::filesystem::is_regular_file(list))
        if (auto error = world.sceneRegistry().loadList(list)) Log::error(*error);
    // Moves only the pointer, so the loader's reference to the database stays valid.
    world.setService(std::move(db));
}

} // namespace bramble
