// A whole store file: arbitrary bytes as store.db are opened, every key is read as every type, the
// progress dump is made, a value is set and the store saved. A store that saved must read back as
// exactly what it held, with nothing corrupt.
#include "FuzzDir.h"
#include "Profile.h" // app/
#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

using namespace bramble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::setEcho(false), true);
    (void)quiet;
    const std::string& dir = fuzzing::scratchDir();
    std::string file = dir + "/" + SqliteStore::kFileName;
    std::error_code ec;
    std::filesystem::remove(file + "-journal", ec); // a journal left by an earlier input would be replayed
    fuzzing::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

    std::string error;
    auto store = SqliteStore::open(dir, error);
    if (!store) return 0;
    for (auto& [key, value] : store->values()) {
        (void)value;
        store->getInt(key);
        store->getFloat(key);
        store->getString(key);
    }
    Profile::dumpJson(*store);
    store->setInt("Cash", 100);
    if (!store->save()) return 0;
    auto held = store->values();
    store.reset();
    auto again = SqliteStore::open(dir, error);
    if (!again || again->values() != held || !again->corrupt().empty()) std::abort();
    return 0;
}
