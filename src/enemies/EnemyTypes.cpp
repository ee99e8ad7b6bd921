#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerEnemyTypes(TypeRegistry&) {}

} // namespace bramble
