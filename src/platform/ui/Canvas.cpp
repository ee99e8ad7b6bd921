#include "platform/ui/Canvas.h"

#include "platform/core/Input.h"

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

UiFrame Canvas::frame(glm::vec2 screenSize, const EdgeInsets& insets) const {
    float scale = scaleFactor(screenSize);
    UiFrame f;
    f.area = {glm::vec2(0), screenSize / scale};
    // Insets larger than the screen leave an empty safe area, never a reversed one.
    glm::vec2 lo = glm::vec2(std::max(insets.left, 0.0f), std::max(insets.bottom, 0.0f)) / scale;
    glm::vec2 hi = f.area.max - glm::vec2(std::max(insets.right, 0.0f), std::max(insets.top, 0.0f)) / scale;
    f.safe = {glm::min(lo, f.area.max), glm::max(glm::min(lo, f.area.max), hi)};
    f.referenceHeight = referenceSize.y;
    return f;
}

} // namespace bramble
