// Bakes every level's navigation mesh at build time, so that no level's first seconds wait for
// Recast:   nav_bake OUT_DIR [ASSET_DIR]
// Each file is named by the hash of the walkable geometry it was built from (see BakedNavMeshes):
// the game takes one only when its level still has that very geometry.
#include "ScreenshotWorld.h"
#include "platform/core/Log.h"
#include "platform/physics/Navigation.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace bramble;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: nav_bake OUT_DIR [ASSET_DIR]\n");
        return 2;
    }
    std::string out = argv[1];
    Log::setMinimumEchoLevel(LogLevel::Error); // the levels' own warnings are no news here
    PlatformOptions options;
    options.headless = true;
    if (argc == 3) options.assetDir = argv[2]; // the browser build's own folder is the page's
    tools::PictureWorld pictures(options);
    World& world = pictures.world;
    Navigation* nav = Navigation::of(world);
    if (!nav || !pictures.db) {
        std::fprintf(stderr, "nav_bake: no navigation or no assets\n");
        return 1;
    }
    // Meshes of geometry that is gone would only be missed; clear them so the folder stays small.
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(out, ec))
        if (f.path().extension() == ".nav") std::filesystem::remove(f.path(), ec);
    nav->baked = BakedNavMeshes(out);
    tools::openStarterBoot(world, *pictures.db);
    int baked = 0;
    for (int i = 1; i < world.sceneRegistry().count(); ++i) {
        const auto* entry = world.sceneRegistry().byIndex(i);
        world.loadScene(entry->name);
        world.step();
        Scene* scene = world.activeScene();
        if (!scene || scene->name() != entry->name) {
            std::fprintf(stderr, "nav_bake: scene %s did not load: %s\n", entry->name.c_str(),
                         world.lastLoadError().c_str());
            return 1;
        }
        std::string error;
        if (nav->bake(*scene, error))
            ++baked;
        else
            std::printf("nav_bake: %s: %s\n", entry->name.c_str(), error.c_str());
    }
    std::printf("nav_bake: %d navigation meshes in %s\n", baked, out.c_str());
    return 0;
}
