#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

#include <vector>

namespace bramble {

// A flat ribbon through points, turned to face the camera (a vine shot from a ceiling, aim lines).
class LineRenderer : public Component {
    BRAMBLE_COMPONENT(LineRenderer)
  public:
    std::vector<glm::vec3> points;
    float width = 0.05f;
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true; // false: points are in the object's frame

    static void declareSettings(Settings<LineRenderer>& s) {
        s.add("points", &LineRenderer::points)
            .add("width", &LineRenderer::width)
            .add("color", &LineRenderer::color)
            .add("useWorldSpace", &LineRenderer::useWorldSpace);
    }

    int positionCount() const { return int(points.size()); }
    void setPositions(std::vector<glm::vec3> p) { points = std::move(p); }
    void setPosition(int i, glm::vec3 p);
    glm::vec3 worldPoint(int i) const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace bramble
