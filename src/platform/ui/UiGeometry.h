#pragma once
#include <glm/glm.hpp>

#include <algorithm>

namespace bramble {

// An axis-aligned rectangle; y up, like the canvas and the pointer.
struct UiBox {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// What the layout of one canvas starts from, in canvas units: its whole area, the part of it inside
// the screen's safe insets, and the height of its reference shape (the band that elements anchored
// to an edge of the screen are laid out in).
struct UiFrame {
    UiBox area;
    UiBox safe;
    float referenceHeight = 0;
};

// Where an interface element sits: its rectangle in its own space (origin at its pivot) and the
// scale-and-offset that carries that space into canvas units. Elements never rotate.
struct UiPlacement {
    UiBox rect;
    glm::vec2 scale{1};
    glm::vec2 offset{0};
    glm::vec2 toCanvas(glm::vec2 local) const { return offset + scale * local; }
    UiBox canvasRect() const {
        glm::vec2 a = toCanvas(rect.min), b = toCanvas(rect.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
};

} // namespace bramble
