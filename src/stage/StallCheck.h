#pragma once

namespace bramble {

class Scene;

// Warns, when a level starts, about set pieces that can leave the camera waiting for good: a bridge
// with no points, and a breakable in custom mode with nothing to switch on (or whose interactible
// object would never hear of its break). Only warns: the level plays as it is.
void warnStalls(const Scene& level);

} // namespace bramble
