#pragma once
#include <glm/glm.hpp>

#include <vector>

namespace bramble {

class Collider;
class PhysicsBody;
class SceneObject;

struct ContactPoint {
    glm::vec3 point{0};
    glm::vec3 normal{0, 1, 0}; // out of the other collider, toward this one
    float separation = 0;      // negative while the two overlap
};

// What a component's onContact receives when two colliders start touching. Both objects get one,
// each seen from its own side. The pointers are good for the call only: keep handles beyond it.
struct Contact {
    Collider* thisCollider = nullptr;
    Collider* collider = nullptr;       // the other collider
    SceneObject* otherObject = nullptr; // the other body's object, or the other collider's own
    PhysicsBody* otherBody = nullptr;   // null for a static collider
    std::vector<ContactPoint> points;   // at least one
    glm::vec3 relativeVelocity{0};      // the other's velocity minus this one's, before the step
    bool trigger = false;               // one of the two is a trigger: no points are solved

    glm::vec3 point() const { return points.empty() ? glm::vec3(0) : points.front().point; }
    glm::vec3 normal() const { return points.empty() ? glm::vec3(0, 1, 0) : points.front().normal; }
};

} // namespace bramble
