/*
 * Keeps one process-wide table of types by name, built on first use; unknown names give null.
 */
#include "platform/core/TypeRegistry.h"

namespace bramble {

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

} // namespace bramble
