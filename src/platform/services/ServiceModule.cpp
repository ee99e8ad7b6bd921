#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

void registerServiceTypes(TypeRegistry&) {}

void installServices(World&, const PlatformOptions&) {}

} // namespace bramble
