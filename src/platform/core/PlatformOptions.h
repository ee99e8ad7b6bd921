#pragma once
#include <string>

namespace bramble {

// What a world gets from the engine layer; each module reads the part it needs.
struct PlatformOptions {
    bool physics = true;   // a physics world (Bullet)
    bool tweens = true;    // the tween system
    bool graphics = false; // a GL renderer (a window, or an offscreen buffer when headless)
    bool headless = true;
    int width = 540, height = 960;
    std::string assetDir; // empty: $BRAMBLE_ASSETS, else the build's asset folder
};

} // namespace bramble
