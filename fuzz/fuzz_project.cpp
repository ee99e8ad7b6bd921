// project.json: arbitrary bytes as the project file, read by the asset database (layer names) and the
// physics layers (names and collision matrix). Layers stay within 0..31 whatever the file says.
#include "FuzzDir.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsLayers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace bramble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::setEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzing::writeFile(fuzzing::scratchDir() + "/project.json", text);
    AssetDatabase db(fuzzing::scratchDir());
    if (db.layerNames().size() > 32) std::abort();
    for (const auto& name : db.layerNames())
        if (int l = db.layerByName(name); l > 31) std::abort();

    PhysicsLayers layers;
    std::string error;
    layers.loadText(text, "project.json", error);
    for (int l = 0; l < 32; ++l) {
        int found = layers.layerIndex(layers.name(l));
        if (found > 31) std::abort();
        if (layers.collides(l, 31 - l) != layers.collides(31 - l, l)) std::abort(); // the matrix is symmetric
    }
    return 0;
}
