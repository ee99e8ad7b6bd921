#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerInterfaceTypes(TypeRegistry&) {}

} // namespace bramble
