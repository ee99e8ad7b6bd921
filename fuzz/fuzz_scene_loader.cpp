// Feeds arbitrary bytes to the scene loader as a scene file, against test classes with a field of
// every kind and the fixture templates and data assets; a scene that loads is built and run a frame.
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/TestTypes.h" // tests/platform/assets
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <cstddef>
#include <cstdint>

using namespace bramble;

namespace {

AssetDatabase& database() {
    static AssetDatabase* db = [] {
        Log::setEcho(false);
        testing::registerTestTypes(TypeRegistry::global());
        auto* d = new AssetDatabase(BRAMBLE_FUZZ_ASSETS);
        // Material is the renderer's; a stand-in pointer is enough for a loader that only passes it on.
        static int bark = 0;
        d->setMaterialResolver([](const std::string& name, std::string& error) -> MaterialRef {
            if (name == "Bark")
                return MaterialRef(std::shared_ptr<void>(), reinterpret_cast<Material*>(&bark));
            error = "no material named " + name;
            return nullptr;
        });
        return d;
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AssetDatabase& db = database();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    World world;
    Scene* scene = world.openScene("Fuzz", [&](Scene& s, std::string& error) {
        return db.loadSceneText(s, text, "scenes/Fuzz.json", error);
    });
    if (scene) {
        world.step();
        for (auto* root : std::vector<SceneObject*>(scene->roots()))
            if (auto* s = root->getComponent<testing::TestSpinner>(); s && s->spawn)
                world.instantiate(s->spawn);
        world.step();
    }
    return 0;
}
