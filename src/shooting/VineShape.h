#pragma once
// The shape of a crawling vine, shared by the shooter's vines and the vine test bench: how points sit
// on a surface, how far a branch looks ahead, how long a point lives, and how a leaf grows. The
// growth itself is VineGrower.h.
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Values.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <optional>

namespace bramble::vine {

constexpr float kLift = 0.02f;      // a point sits this far above its surface
constexpr float kRayRise = 0.5f;    // a growth ray starts this far above the point before
constexpr float kRayLength = 1.0f;  // so a drop deeper than 0.5 ends the branch
constexpr float kScaleStep = 0.02f; // each point of a branch is this much smaller than the last
constexpr float kGrowSeconds = 1, kHoldSeconds = 3, kShrinkSeconds = 1;
constexpr float kLeafDelay = 0.75f, kLeafGrowSeconds = 1;
const glm::vec3 kUp(0, 1, 0);

// The shortest rotation that turns world up onto `normal`.
inline glm::quat upOnto(glm::vec3 normal) {
    float length = glm::length(normal);
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    normal /= length;
    float d = glm::dot(kUp, normal);
    if (d < -0.99999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
    glm::vec3 axis = glm::cross(kUp, normal);
    return glm::normalize(glm::quat(1 + d, axis.x, axis.y, axis.z));
}

inline glm::quat turnAboutUp(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kUp);
}

// Normalised linear blend, the shorter way round.
inline glm::quat nlerp(const glm::quat& from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(glm::quat(from * (1 - t) + to * t));
}

// Where the point after `base` goes: a short ray from just above it, `offset` ahead, straight down
// onto the surfaces on `layer`. Nothing where the surface drops away.
std::optional<RaycastHit> rayAhead(PhysicsSystem& physics, const SceneObject& base, float offset,
                                   LayerMask layer);

// A leaf (or flower) of `sprout` at the point, `size` times its own scale at the most, grown after a
// delay and turned mostly to face the camera (`towardsPoint` of the way back to the point's rotation).
// It hangs from `carrier`, not from the point, so it outlives the point.
void growLeaf(World& world, const TemplateRef& sprout, const SceneObject& point, glm::quat rotation,
              SceneObject* carrier, float size, float towardsPoint);

} // namespace bramble::vine
