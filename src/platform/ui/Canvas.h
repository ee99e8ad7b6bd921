#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiGeometry.h"

#include <glm/glm.hpp>

namespace bramble {

struct EdgeInsets;

// The root of an interface: its children are laid out in reference pixels (1080 x 1920, portrait)
// and the whole canvas is scaled to the window. Canvases draw over the 3D scene in sortOrder, then in
// the order they were found; the canvas object's own UiRect, if any, is ignored.
class Canvas : public Component {
    BRAMBLE_COMPONENT(Canvas)
  public:
    enum class ScaleMode {
        Expand,            // the whole reference area always fits; the canvas grows on one axis
        MatchWidthOrHeight // blends between fitting the width (0) and the height (1)
    };

    glm::vec2 referenceSize{1080, 1920};
    ScaleMode scaleMode = ScaleMode::Expand;
    float match = 0.5f;
    int sortOrder = 0;

    // Window pixels per canvas unit for a window of this size.
    float scaleFactor(glm::vec2 screenSize) const;
    // The canvas area in canvas units (the reference size, grown to the window's shape).
    glm::vec2 canvasSize(glm::vec2 screenSize) const { return screenSize / scaleFactor(screenSize); }
    // The canvas area and its safe part for a window of this size with these insets (window pixels).
    UiFrame frame(glm::vec2 screenSize, const EdgeInsets& insets) const;

    static void declareSettings(Settings<Canvas>& s) {
        s.add("referenceSize", &Canvas::referenceSize);
        s.add("scaleMode", &Canvas::scaleMode, {"Expand", "MatchWidthOrHeight"});
        s.add("match", &Canvas::match);
        s.add("sortOrder", &Canvas::sortOrder);
    }
};

} // namespace bramble
