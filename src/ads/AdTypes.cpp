#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerAdTypes(TypeRegistry&) {}

} // namespace bramble
