/*
 * Computes interface layout on demand and caches nothing. uiPlacementOf() gathers the rectangles
 * from an object up to its canvas, then runs placeIn() from the outermost inwards, each result
 * being the parent of the next.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

#include <vector>

namespace bramble {

UiPlacement UiRect::placeIn(const UiPlacement& parent) const {
    glm::vec2 parentSize = parent.rect.size();
    glm::vec2 aMin = parent.rect.min + anchorMin * parentSize;
    glm::vec2 aMax = parent.rect.min + anchorMax * parentSize;
    // Anchors 0 to 1 in a parent 1080 wide with size -40 give a width of 1040.
    glm::vec2 sz = (aMax - aMin) + size;
    glm::vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    UiPlacement p;
    // Puts the pivot at the local origin: width 1040 with pivot 0.5 spans -520 to 520.
    p.rect = {-sz * pivot, sz * (1.0f - pivot)};
    p.offset = parent.toCanvas(pivotPos);
    p.scale = parent.scale * scale();
    return p;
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

UiPlacement uiPlacementOf(const SceneObject& obj, const Canvas** canvasOut) {
    // Collect the chain up to the canvas, then lay it out top-down.
    std::vector<const UiRect*> chain;
    const Canvas* canvas = nullptr;
    for (const SceneObject* o = &obj; o; o = o->parent()) {
        // The canvas is tested first, so a UiRect on the canvas object itself takes no part.
        if ((canvas = o->getComponent<Canvas>())) break;
        if (auto* r = o->getComponent<UiRect>()) chain.push_back(r);
    }
    if (canvasOut) *canvasOut = canvas;
    UiPlacement p;
    // Used when the world has no Input system to ask.
    glm::vec2 screen{1080, 1920};
    if (auto* input = obj.world().system<Input>()) screen = input->screenSize();
    p.rect = {glm::vec2(0), canvas ? canvas->canvasSize(screen) : screen};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->placeIn(p);
    return p;
}

} // namespace bramble
