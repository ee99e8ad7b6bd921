#pragma once
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

namespace bramble {

class TweenSystem;
class UiRect;

// Interface positions are canvas units from the canvas's bottom-left corner (1080 x 1920 in the
// reference shape), whatever the element's anchors; for an element anchored to an edge of the screen
// they count from its band's corner, so a designed Y keeps its distance from that edge on any screen.
// These move an element's pivot to such an X or Y by tweening its anchored position, so a layout
// can anchor elements as it likes.
glm::vec2 canvasPosition(const UiRect& rect);
Tween& tweenCanvasX(TweenSystem& tweens, UiRect& rect, float x, float duration);
Tween& tweenCanvasY(TweenSystem& tweens, UiRect& rect, float y, float duration);

} // namespace bramble
