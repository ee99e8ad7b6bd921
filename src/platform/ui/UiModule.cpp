#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

void registerUiTypes(TypeRegistry&) {}

void installUi(World&, const PlatformOptions&) {}

} // namespace bramble
