#include "platform/ui/UiRect.h"

#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

#include <cmath>
#include <vector>

namespace bramble {

namespace {

// The band of a screen anchor, in canvas units.
UiBox band(UiRect::ScreenAnchor anchor, const UiFrame& frame) {
    UiBox b = frame.safe;
    float h = frame.referenceHeight;
    switch (anchor) {
    case UiRect::ScreenAnchor::Top:
        b.min.y = b.max.y - h;
        break;
    case UiRect::ScreenAnchor::Middle:
        b.min.y = frame.safe.center().y - h * 0.5f;
        b.max.y = b.min.y + h;
        break;
    case UiRect::ScreenAnchor::Bottom:
        b.max.y = b.min.y + h;
        break;
    case UiRect::ScreenAnchor::None:
        return frame.area;
    }
    return b;
}

} // namespace

UiPlacement UiRect::placeIn(const UiPlacement& parentIn, const UiFrame& frame) const {
    UiPlacement parent = parentIn;
    if (screenAnchor != ScreenAnchor::None) {
        // The band stands in for the parent's rectangle, in the parent's own space so that the
        // parents' scale still applies to this element.
        UiBox b = band(screenAnchor, frame);
        glm::vec2 lo, hi;
        for (int i = 0; i < 2; ++i) {
            // A parent scaled to nothing shows nothing of this element either.
            float s = std::fabs(parent.scale[i]) < 1e-6f ? 0 : 1 / parent.scale[i];
            lo[i] = (b.min[i] - parent.offset[i]) * s;
            hi[i] = (b.max[i] - parent.offset[i]) * s;
        }
        parent.rect = {glm::min(lo, hi), glm::max(lo, hi)};
    }
    glm::vec2 parentSize = parent.rect.size();
    glm::vec2 aMin = parent.rect.min + anchorMin * parentSize;
    glm::vec2 aMax = parent.rect.min + anchorMax * parentSize;
    glm::vec2 sz = (aMax - aMin) + size;
    glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    UiPlacement p;
    p.rect = {-sz * pivot, sz * (1.0f - pivot)};
    p.offset = parent.toCanvas(pivotPos);
    p.scale = parent.scale * scale();
    return p;
}

glm::vec2 UiRect::referenceOrigin() const {
    if (screenAnchor == ScreenAnchor::None) return glm::vec2(0);
    const Canvas* canvas = object().getComponentInParent<Canvas>();
    return band(screenAnchor, uiFrameOf(object(), canvas)).min;
}

UiPlacement UiRect::placement() const {
    return uiPlacementOf(object());
}

glm::vec2 UiRect::scale() const {
    return glm::vec2(object().localScale());
}

void UiRect::setScale(glm::vec2 s) {
    object().setLocalScale({s.x, s.y, object().localScale().z});
}

void UiRect::stretchToParent() {
    anchorMin = glm::vec2(0);
    anchorMax = glm::vec2(1);
    size = glm::vec2(0);
    anchoredPosition = glm::vec2(0);
}

UiFrame uiFrameOf(const SceneObject& obj, const Canvas* canvas) {
    glm::vec2 screen{1080, 1920};
    EdgeInsets insets;
    if (auto* input = obj.world().system<Input>()) {
        screen = input->screenSize();
        insets = input->safeInsets();
    }
    if (canvas) return canvas->frame(screen, insets);
    // Without a canvas, window pixels are the units.
    UiFrame f;
    f.area = {glm::vec2(0), screen};
    f.safe = {glm::vec2(insets.left, insets.bottom), screen - glm::vec2(insets.right, insets.top)};
    f.referenceHeight = screen.y;
    return f;
}

UiPlacement uiPlacementOf(const SceneObject& obj, const Canvas** canvasOut) {
    // Collect the chain up to the canvas, then lay it out top-down.
    std::vector<const UiRect*> chain;
    const Canvas* canvas = nullptr;
    for (const SceneObject* o = &obj; o; o = o->parent()) {
        if ((canvas = o->getComponent<Canvas>())) break;
        if (auto* r = o->getComponent<UiRect>()) chain.push_back(r);
    }
    if (canvasOut) *canvasOut = canvas;
    UiFrame frame = uiFrameOf(obj, canvas);
    UiPlacement p;
    p.rect = frame.area;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->placeIn(p, frame);
    return p;
}

} // namespace bramble
