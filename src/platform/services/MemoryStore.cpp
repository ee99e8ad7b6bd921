#include "platform/services/MemoryStore.h"

namespace bramble {

// Like the device store, a value is read only as the type it was stored as; otherwise the default.
int MemoryStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float MemoryStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0;
}

std::string MemoryStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void MemoryStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

} // namespace bramble
