#include "ui/CanvasMoves.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTweens.h"

namespace bramble {

namespace {

// The anchored position that puts the pivot at `target` (canvas units), keeping the other axis.
glm::vec2 anchoredFor(const UiRect& rect, glm::vec2 target, glm::bvec2 axes) {
    UiPlacement p = rect.placement();
    target += rect.referenceOrigin();
    glm::vec2 own = rect.scale();
    glm::vec2 to = rect.anchoredPosition;
    // Canvas units per anchored-position unit are the parents' scale; the element's own scale
    // doesn't move its pivot.
    for (int i = 0; i < 2; ++i) {
        float parentScale = own[i] != 0 ? p.scale[i] / own[i] : 0;
        if (axes[i] && parentScale != 0) to[i] += (target[i] - p.offset[i]) / parentScale;
    }
    return to;
}

} // namespace

glm::vec2 canvasPosition(const UiRect& rect) {
    return rect.placement().offset - rect.referenceOrigin();
}

Tween& tweenCanvasX(TweenSystem& tweens, UiRect& rect, float x, float duration) {
    return tweenAnchoredPosition(tweens, rect, anchoredFor(rect, {x, 0}, {true, false}), duration);
}

Tween& tweenCanvasY(TweenSystem& tweens, UiRect& rect, float y, float duration) {
    return tweenAnchoredPosition(tweens, rect, anchoredFor(rect, {0, y}, {false, true}), duration);
}

} // namespace bramble
