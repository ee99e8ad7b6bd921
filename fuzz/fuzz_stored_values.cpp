// Stored int lists: arbitrary text through the strict Base64 decoder and the int-list reader. What
// decodes must encode back to the same text (one text per byte string), and a list read back must be
// written as the bytes it came from.
#include "game/StoredValues.h"
#include "platform/core/Log.h"
#include "platform/services/MemoryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace bramble;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (Log::setEcho(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto bytes = StoredValues::base64Decode(text))
        if (StoredValues::base64Encode(*bytes) != text) std::abort();
    MemoryStore store;
    store.setString("UnlockedVines", text);
    std::vector<int> values = StoredValues::readIntArray(store, "UnlockedVines");
    if (!values.empty() && StoredValues::encodeIntArray(values) != text) std::abort();
    StoredValues::readBool(store, "UnlockedVines");
    return 0;
}
