// Material files: arbitrary bytes parsed against the game's asset folder (textures load from it). A
// material that parses names a shader inside the asset folder.
#include "platform/core/AssetPath.h"
#include "platform/core/Log.h"
#include "platform/render/MaterialLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace bramble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MaterialLibrary* library = [] {
        Log::setEcho(false);
        return new MaterialLibrary(BRAMBLE_DEFAULT_ASSET_DIR);
    }();
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    MaterialRef m = library->parse(text, "materials/Fuzz.json", error);
    if (m && !m->shader.empty() && !isPathInsideFolder(m->shader)) std::abort();
    if (!m && error.empty()) std::abort();
    return 0;
}
