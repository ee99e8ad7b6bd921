#pragma once
#include "platform/core/PlatformOptions.h"

namespace bramble {

class World;
class TypeRegistry;

// Names every engine component and data-asset class for files; safe to call more than once.
void registerPlatformTypes(TypeRegistry& r);
// Adds the engine's systems to a fresh world in frame order (see docs/frame.md).
void installPlatform(World& world, const PlatformOptions& options);

} // namespace bramble
