#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

void registerPhysicsTypes(TypeRegistry&) {}

void installPhysics(World&, const PlatformOptions&) {}

} // namespace bramble
