#pragma once
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

namespace bramble {

class TweenSystem;
class UiRect;

// Interface positions are canvas units from the canvas's bottom-left corner (1080 x 1920 in the
// reference shape), whatever the element's anchors. These move an element's pivot to a canvas X or
// Y by tweening its anchored position, so a layout can anchor elements as it likes.
glm::vec2 canvasPosition(const UiRect& rect);
// A canvas Y of the reference canvas (1920 tall), kept as far below the top of the element's parent:
// on a taller screen an element laid out near the top stays near it.
float belowParentTop(const UiRect& rect, float referenceY);
Tween& tweenCanvasX(TweenSystem& tweens, UiRect& rect, float x, float duration);
Tween& tweenCanvasY(TweenSystem& tweens, UiRect& rect, float y, float duration);

} // namespace bramble
