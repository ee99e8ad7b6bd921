#include "platform/services/ValueMapStore.h"

namespace bramble {

template <class T> const T* ValueMapStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int ValueMapStore::getInt(std::string_view key) const {
    const int* v = find<int>(key);
    return v ? *v : 0;
}

float ValueMapStore::getFloat(std::string_view key) const {
    const float* v = find<float>(key);
    return v ? *v : 0.0f;
}

std::string ValueMapStore::getString(std::string_view key) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : std::string();
}

void ValueMapStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

} // namespace bramble
