#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiGeometry.h"

namespace bramble {

class Canvas;

// The rectangle of an interface element, relative to its parent's rectangle. The anchors are
// fractions of the parent (min and max; equal anchors pin a point, different ones stretch); `size`
// is added to the anchor box (with equal anchors it is simply the size); the pivot is the point of
// this rectangle that sits at the anchors plus `anchoredPosition`, and the point it scales about.
// All in canvas units. Scale is the object's local scale (x, y). An object without a UiRect passes
// its parent's rectangle through to its children.
//
// `screenAnchor` lays an element out against the screen instead of its parent: in a band of the
// reference height (1920) across the safe area, at its top, its middle or its bottom. On a taller
// screen the band slides with that edge, so a control keeps its distance from it and stays clear
// of a notch or a home bar. At the reference shape without insets the band is the whole canvas.
class UiRect : public Component {
    BRAMBLE_COMPONENT(UiRect)
  public:
    enum class ScreenAnchor { None, Top, Middle, Bottom };

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 size{100, 100};
    glm::vec2 anchoredPosition{0};
    ScreenAnchor screenAnchor = ScreenAnchor::None;

    // Places this rectangle in a parent's placement (pure; the layout of one level).
    UiPlacement placeIn(const UiPlacement& parent, const UiFrame& frame) const;
    // Where this element's reference coordinates start, in canvas units: the lower-left corner of
    // its band, or the canvas's origin without a screen anchor.
    glm::vec2 referenceOrigin() const;
    // Computed now through the parents up to the canvas (whose area needs the window size).
    UiPlacement placement() const;
    UiBox canvasRect() const { return placement().canvasRect(); }

    glm::vec2 scale() const;
    void setScale(glm::vec2 s);
    // Pins every edge to the parent's (anchors 0..1, no size or offset).
    void stretchToParent();

    static void declareSettings(Settings<UiRect>& s) {
        s.add("anchorMin", &UiRect::anchorMin);
        s.add("anchorMax", &UiRect::anchorMax);
        s.add("pivot", &UiRect::pivot);
        s.add("size", &UiRect::size);
        s.add("anchoredPosition", &UiRect::anchoredPosition);
        s.add("screenAnchor", &UiRect::screenAnchor, {"None", "Top", "Middle", "Bottom"});
    }
};

// The placement of any object under a canvas (its own UiRect, or the nearest one above it); the
// canvas's full area when it has none. `canvas` receives the canvas found, if any.
UiPlacement uiPlacementOf(const SceneObject& obj, const Canvas** canvas = nullptr);
// The layout frame of the canvas above an object (or of the reference canvas when there is none),
// for the world's current screen and insets.
UiFrame uiFrameOf(const SceneObject& obj, const Canvas* canvas);

} // namespace bramble
