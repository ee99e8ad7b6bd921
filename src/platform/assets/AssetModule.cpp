#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

void registerAssetTypes(TypeRegistry&) {}

void installAssets(World&, const PlatformOptions&) {}

} // namespace bramble
