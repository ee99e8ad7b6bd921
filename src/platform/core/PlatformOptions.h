#pragma once
#include "platform/core/EdgeInsets.h"

#include <memory>
#include <optional>
#include <string>

namespace bramble {

class GraphicsContextStart;

// What a world gets from the engine layer; each module reads the part it needs.
struct PlatformOptions {
    bool physics = true;   // a physics world (Bullet)
    bool tweens = true;    // the tween system
    bool graphics = false; // a GL renderer (a window, or an offscreen buffer when headless)
    bool headless = true;
    int width = 540, height = 960;
    // Safe-area insets to use in place of the device's (which only a browser reports), to try a
    // notch on the desktop or in pictures.
    std::optional<EdgeInsets> safeInsets;
    std::string assetDir; // empty: $BRAMBLE_ASSETS, else the build's asset folder
    // A context already being made for these options (an app starts it first thing, headless), for
    // the graphics system to take instead of starting its own.
    std::shared_ptr<GraphicsContextStart> contextStart;
};

} // namespace bramble
