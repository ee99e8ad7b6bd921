/*
 * Converts HSV to RGB by picking one of six hue sectors, then lifting all three channels by v - c.
 */
#include "platform/core/Values.h"

#include <cmath>

namespace bramble {

Color Color::fromHSV(float h, float s, float v) {
    // Wraps the hue, so 1.25 and -0.75 both count as 0.25.
    h = h - std::floor(h);
    float c = v * s;
    float hp = h * 6.0f;
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (int(hp) % 6) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    float m = v - c;
    return {r + m, g + m, b + m, 1};
}

} // namespace bramble
