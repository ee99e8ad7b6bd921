#pragma once
#include <glm/glm.hpp>

namespace bramble {

// A blow to one limb of a ragdoll puppet.
struct MuscleHit {
    float unpin = 1;    // how far the limb lets go of its pose: 0 not at all, 1 a full second loose
    glm::vec3 force{0}; // an impulse, newton-seconds
    glm::vec3 point{0}; // where it lands, world space
};

} // namespace bramble
