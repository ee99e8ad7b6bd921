// scenes.json: arbitrary bytes as the scene list. A list that loads names only paths inside its folder,
// and only scene names that can be file names.
#include "FuzzDir.h"
#include "platform/core/AssetPath.h"
#include "platform/core/SceneRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace bramble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = fuzzing::scratchDir() + "/scenes.json";
    fuzzing::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    SceneRegistry registry;
    if (registry.loadList(file)) return 0;
    for (int i = 0; i < registry.count(); ++i) {
        const auto* e = registry.byIndex(i);
        if (!e || registry.byName(e->name) == nullptr || !isPlainFileName(e->name)) std::abort();
        std::string rel = e->path.substr(fuzzing::scratchDir().size() + 1);
        if (!isPathInsideFolder(rel)) std::abort();
    }
    return 0;
}
