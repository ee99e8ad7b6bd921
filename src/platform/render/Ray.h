#pragma once
#include <glm/glm.hpp>

namespace bramble {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1}; // unit length
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

} // namespace bramble
