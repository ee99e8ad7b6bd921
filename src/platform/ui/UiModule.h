#pragma once
#include "platform/core/PlatformOptions.h"

namespace bramble {

class TypeRegistry;
class World;

// The ui module's entry points: the classes it names for files, and what it adds to a world.
// installPlatform() calls every module's in frame order; a tool may call only the ones it needs.
void registerUiTypes(TypeRegistry& r);
void installUi(World& w, const PlatformOptions& o);

} // namespace bramble
