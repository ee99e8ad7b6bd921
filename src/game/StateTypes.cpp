#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerStateTypes(TypeRegistry&) {}

} // namespace bramble
