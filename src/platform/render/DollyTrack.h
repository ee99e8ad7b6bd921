#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace bramble {

// A smooth path (centripetal Catmull-Rom) through waypoints given in the track object's frame.
// Positions are in waypoint units: 0 is the first waypoint, 1.5 midway through the segment from the
// second to the third. Positions outside the track are clamped to its ends, or wrap round when it
// is looped.
class DollyTrack : public Component {
    BRAMBLE_COMPONENT(DollyTrack)
  public:
    std::vector<glm::vec3> waypoints;
    bool looped = false;

    static void declareSettings(Settings<DollyTrack>& s) {
        s.add("waypoints", &DollyTrack::waypoints).add("looped", &DollyTrack::looped);
    }

    float maxPosition() const; // the last waypoint (the first again when looped)
    float clampPosition(float pathPosition) const;
    glm::vec3 localPosition(float pathPosition) const;
    glm::vec3 position(float pathPosition) const; // in the world
    glm::vec3 tangent(float pathPosition) const;  // unit direction of travel, in the world
};

} // namespace bramble
