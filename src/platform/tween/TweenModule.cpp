#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

void registerTweenTypes(TypeRegistry&) {}

void installTween(World&, const PlatformOptions&) {}

} // namespace bramble
