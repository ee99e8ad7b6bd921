#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace bramble {

float Canvas::scaleFactor(glm::vec2 screenSize) const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
    float sx = screenSize.x / referenceSize.x, sy = screenSize.y / referenceSize.y;
    if (scaleMode == ScaleMode::Expand) return std::min(sx, sy);
    // Blend in log space so that doubling one side weighs the same as halving the other.
    float t = std::clamp(match, 0.0f, 1.0f);
    return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
}

} // namespace bramble
