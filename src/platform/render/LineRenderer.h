#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

#include <vector>

namespace bramble {

// A flat ribbon through points, turned to face the camera (a vine shot from a ceiling, aim lines).
// With segmentLength above 0 it is drawn as a stalk of segments: each pinched at its ends and
// alternately in color and segmentColor, so that even a two-point line reads as a vine.
class LineRenderer : public Component {
    BRAMBLE_COMPONENT(LineRenderer)
  public:
    std::vector<glm::vec3> points;
    float width = 0.05f;
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true; // false: points are in the object's frame
    float segmentLength = 0;   // world units; 0: one plain ribbon
    Color segmentColor{1, 1, 1, 1};
    float pinch = 0.6f; // width at a segment's joints, as a share of width

    static void declareSettings(Settings<LineRenderer>& s) {
        s.add("points", &LineRenderer::points)
            .add("width", &LineRenderer::width, SettingRange::atLeast(0))
            .add("color", &LineRenderer::color)
            .add("useWorldSpace", &LineRenderer::useWorldSpace)
            .add("segmentLength", &LineRenderer::segmentLength, SettingRange::above(0))
            .add("segmentColor", &LineRenderer::segmentColor)
            .add("pinch", &LineRenderer::pinch);
    }

    struct Vertex {
        glm::vec3 position;
        glm::vec4 color;
    };

    int positionCount() const { return int(points.size()); }
    void setPositions(std::vector<glm::vec3> p) { points = std::move(p); }
    void setPosition(int i, glm::vec3 p);
    glm::vec3 worldPoint(int i) const;
    // Appends the ribbon's triangles as seen from `eye`; nothing for fewer than two points.
    void appendRibbon(const glm::vec3& eye, std::vector<Vertex>& out) const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    // The points to draw through, each with its half width and colour.
    struct Knot {
        glm::vec3 p;
        float halfWidth;
        glm::vec4 color;
    };
    std::vector<Knot> knots() const;
};

} // namespace bramble
