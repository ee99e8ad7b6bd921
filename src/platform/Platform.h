#pragma once
#include <string>

namespace bramble {

class World;
class TypeRegistry;

struct PlatformOptions {
    bool physics = true;   // a physics world (Bullet)
    bool tweens = true;    // the tween system
    bool graphics = false; // a GL renderer (a window, or an offscreen buffer when headless)
    bool headless = true;
    int width = 540, height = 960;
    std::string assetDir; // empty: $BRAMBLE_ASSETS, else the build's asset folder
};

// Names every engine component and data-asset class for files; safe to call more than once.
void registerPlatformTypes(TypeRegistry& r);
// Adds the engine's systems to a fresh world in frame order (see docs/frame.md).
void installPlatform(World& world, const PlatformOptions& options);

} // namespace bramble
