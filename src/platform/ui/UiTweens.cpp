/*
 * Each function hands the tween system a getter, a setter, a target and a duration for one
 * interface property, with the component itself as guard, and returns the tween for further
 * chaining. The lambdas outlive the call, so they hold a copied pointer to the component.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace bramble {

// The component pointers below are only used while the tween's guard (the component) is alive.

Tween& tweenAlpha(TweenSystem& tweens, FadeGroup& group, float to, float duration) {
    FadeGroup* g = &group;
    return tweens.floatTo(
        group, [g] { return g->alpha; }, [g](float v) { g->alpha = v; }, to, duration);
}

Tween& tweenFill(TweenSystem& tweens, Image& image, float to, float duration) {
    Image* i = &image;
    return tweens.floatTo(
        image, [i] { return i->fillAmount; }, [i](float v) { i->fillAmount = v; }, to, duration);
}

Tween& tweenColor(TweenSystem& tweens, UiGraphic& graphic, const Color& to, float duration) {
    UiGraphic* g = &graphic;
    return tweens.colorTo(
        graphic, [g] { return g->color; }, [g](const Color& c) { g->color = c; }, to, duration);
}

// Writes only the alpha channel, so red, green and blue can change meanwhile and keep their new
// values. tweenColor writes the whole colour, alpha included, so both running on one graphic would
// compete for its alpha.
Tween& tweenGraphicAlpha(TweenSystem& tweens, UiGraphic& graphic, float to, float duration) {
    UiGraphic* g = &graphic;
    return tweens.floatTo(
        graphic, [g] { return g->color.a; }, [g](float v) { g->color.a = v; }, to, duration);
}

Tween& tweenAnchoredPosition(TweenSystem& tweens, UiRect& rect, glm::vec2 to, float duration) {
    UiRect* r = &rect;
    return tweens.valueTo<glm::vec2>(
        rect, [r] { return r->anchoredPosition; }, [r](glm::vec2 v) { r->anchoredPosition = v; }, to,
        duration);
}

Tween& tweenScale(TweenSystem& tweens, UiRect& rect, glm::vec2 to, float duration) {
    UiRect* r = &rect;
    return tweens.valueTo<glm::vec2>(
        rect, [r] { return r->scale(); }, [r](glm::vec2 v) { r->setScale(v); }, to, duration);
}

} // namespace bramble
