// A whole store file: arbitrary bytes as store.db are opened, every key is read as every type, the
// progress dump is made, a value is set and the store saved. A store that saved must read back as
// exactly what it held, with nothing corrupt. The file is held in memory (SQLite reads and writes it
// there just as on disk): a real file costs a hundred times the executions.
#include "Profile.h" // app/
#include "platform/core/Log.h"
#include "platform/services/SqliteStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sqlite3.h>

using namespace bramble;

// No page cache set aside up front: each connection would otherwise take up to 1.3 MB at once (20
// pages of a file's page size), which the sanitizer's allocator makes cost more than the whole input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::setEcho(false), true);
    (void)quiet;
    std::string error;
    auto store = SqliteStore::openImage(std::string_view(reinterpret_cast<const char*>(data), size),
                                        SqliteStore::kFileName, error);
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
    std::string saved = store->image();
    store.reset();
    auto again = SqliteStore::openImage(saved, SqliteStore::kFileName, error);
    if (!again || again->values() != held || !again->corrupt().empty()) std::abort();
    return 0;
}
