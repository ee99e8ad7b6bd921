#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerStageTypes(TypeRegistry&) {}

} // namespace bramble
