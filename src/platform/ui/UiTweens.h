#pragma once
#include "platform/core/Values.h"

#include <glm/glm.hpp>

namespace bramble {

class FadeGroup;
class Image;
class Tween;
class TweenSystem;
class UiGraphic;
class UiRect;

// Interface properties for the world's tweens. Each tween is tied to its component, so it ends
// quietly when the element goes; chain eases, loops and callbacks on the result as usual:
//   tweenAlpha(tweens, *group, 0, 0.3f).setEase(Ease::OutQuad).onComplete(...);
Tween& tweenAlpha(TweenSystem& tweens, FadeGroup& group, float to, float duration);
Tween& tweenFill(TweenSystem& tweens, Image& image, float to, float duration);
// Image or label colour (and the alpha of just that graphic).
Tween& tweenColor(TweenSystem& tweens, UiGraphic& graphic, const Color& to, float duration);
Tween& tweenGraphicAlpha(TweenSystem& tweens, UiGraphic& graphic, float to, float duration);
Tween& tweenAnchoredPosition(TweenSystem& tweens, UiRect& rect, glm::vec2 to, float duration);
Tween& tweenScale(TweenSystem& tweens, UiRect& rect, glm::vec2 to, float duration);

} // namespace bramble
