// Data assets: arbitrary bytes as data/Fuzz.json, loaded against the test classes and the fixture
// templates and data assets (which it may name).
#include "FuzzDir.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/TestTypes.h" // tests/platform/assets
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

using namespace bramble;
namespace fs = std::filesystem;

namespace {

// Feeds each input to the asset loader as a file on disk. The first call sets up the scratch
// folder and one database that lives for the rest of the process; every call then overwrites the
// same file, empties the cache and loads it by name.
AssetDatabase& database() {
    static AssetDatabase* db = [] {
        Log::setEcho(false);
        testing::registerTestTypes(TypeRegistry::global());
        const std::string& dir = fuzzing::scratchDir();
        fs::path fixtures = BRAMBLE_FUZZ_ASSETS;
        fs::create_directories(fs::path(dir) / "data");
        // Copied, not linked, because each input is written into this folder and must not land
        // among the fixtures.
        for (auto& e : fs::directory_iterator(fixtures / "data"))
            fs::copy_file(e.path(), fs::path(dir) / "data" / e.path().filename(),
                          fs::copy_options::overwrite_existing);
        std::error_code ec;
        fs::create_directory_symlink(fixtures / "templates", fs::path(dir) / "templates", ec);
        return new AssetDatabase(dir);
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AssetDatabase& db = database();
    fuzzing::writeFile(fuzzing::scratchDir() + "/data/Fuzz.json",
                       std::string_view(reinterpret_cast<const char*>(data), size));
    // The asset name is the same for every input, so a cached result could hide the new bytes.
    db.clearCache();
    std::string error;
    auto asset = db.loadAsset("Fuzz", error);
    // Refusing the input is a normal result, but only with a message.
    if (!asset && error.empty()) std::abort();
    return 0;
}
