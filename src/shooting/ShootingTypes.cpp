#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerShootingTypes(TypeRegistry&) {}

} // namespace bramble
