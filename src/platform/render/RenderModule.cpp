#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

void registerRenderTypes(TypeRegistry&) {}

void installRender(World&, const PlatformOptions&) {}

} // namespace bramble
