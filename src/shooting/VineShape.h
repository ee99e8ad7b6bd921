#pragma once
// The shape of a crawling vine, shared by the shooter's vines and the vine test bench: how points sit
// on a surface, how far a branch looks ahead, how long a point lives, and the growth itself. The
// growers differ in how a point is placed and which leaf sprouts; they pass those in.
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Values.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/TweenSystem.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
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

// A point of `pointObj` at `at` on a surface, lifted off it along `rotation`'s up.
SceneObject* instantiatePoint(World& world, const TemplateRef& pointObj, glm::vec3 at, glm::quat rotation);

// A leaf (or flower) of `sprout` at the point, `size` times its own scale at the most, grown after a
// delay and turned mostly to face the camera (`towardsPoint` of the way back to the point's rotation).
// It hangs from `carrier`, not from the point, so it outlives the point.
void growLeaf(World& world, const TemplateRef& sprout, const SceneObject& point, glm::quat rotation,
              SceneObject* carrier, float size, float towardsPoint);

// The growers below are templates over the component that grows the vine (the shooter, the test
// bench); it has the vine settings (pointObj, numberOfObjects, numberOfBranches, turnEvery,
// rotationSpreadDeg, spreadInterval, offset, layer), GrowPoint, BranchSpread, PointScaleSequence,
// LeavesGrowSequence and ClearPoint, and where the two differ: placePoint (a new point and what it
// hangs from), clingsTo (whether points ride along with what they struck) and sproutsLeaf (the
// chance of a leaf at a point).

// numberOfBranches branches from the root, evenly spread round it.
template <class Vine> void spreadBranches(Vine& vine, const SceneObject& root) {
    if (vine.numberOfBranches <= 0) return;
    int step = 360 / vine.numberOfBranches;
    for (int k = 0; k < vine.numberOfBranches; ++k)
        vine.startRoutine(vine.BranchSpread(root.handle(), glm::vec3(0, float(k * step), 0)));
}

// One branch: a point every spreadInterval, turning every turnEvery points, until numberOfObjects
// points or until its ray finds nothing. Each point is a little smaller than the one before.
template <class Vine> Routine branchSpread(Vine& vine, Handle<SceneObject> go, glm::vec3 rotationOff) {
    float scaleDecline = 1;
    int every = std::max(vine.turnEvery, 1);
    float spread = std::abs(vine.rotationSpreadDeg);
    for (int i = 0; i < vine.numberOfObjects; ++i) {
        if (i % every == 0) rotationOff.y += vine.world().random().range(-spread, spread);
        // The point before may have gone with the enemy or door it clung to.
        SceneObject* base = go.get();
        SceneObject* next = base ? vine.GrowPoint(*base, rotationOff, scaleDecline) : nullptr;
        if (!next) co_return;
        go = next->handle();
        scaleDecline -= kScaleStep;
        co_await waitSeconds(vine.spreadInterval);
    }
}

// The point after `base`, one short ray ahead of it; null where the ray finds nothing. Each point is
// scaleDecline of its full size and may sprout a leaf.
template <class Vine>
SceneObject* growPoint(Vine& vine, const SceneObject& base, glm::vec3 rotationOffset, float scaleDecline) {
    PhysicsSystem* physics = PhysicsSystem::of(vine.world());
    if (!physics || !vine.pointObj) return nullptr;
    std::optional<RaycastHit> hit = rayAhead(*physics, base, vine.offset, vine.layer);
    if (!hit) return nullptr;
    // The heading turns the surface's own frame, not the previous point's, so flat runs keep it.
    glm::quat rotation = upOnto(hit->normal) * turnAboutUp(rotationOffset.y);
    SceneObject* point = vine.placePoint(hit->point, rotation, hit->object);
    if (!point) return nullptr;
    vine.PointScaleSequence(*point, scaleDecline);
    if (vine.sproutsLeaf()) vine.LeavesGrowSequence(*point, point->rotation(), vine.clingsTo(hit->object));
    return point;
}

// A point's life: it grows to scaleMult of its scale, holds, shrinks and is handed back to the vine
// to clear (or simply removed when the vine is gone).
template <class Vine> void pointLife(Vine& vine, SceneObject& point, float scaleMult) {
    glm::vec3 full = point.localScale() * scaleMult;
    point.setLocalScale(glm::vec3(0));
    TweenSystem* tweens = TweenSystem::of(vine.world());
    if (!tweens) return;
    Handle<Vine> self = vine.template handle<Vine>();
    Handle<SceneObject> pointHandle = point.handle();
    Sequence& life = tweens->sequence(point);
    life.append(tweens->scale(point, full, kGrowSeconds));
    life.appendInterval(kHoldSeconds);
    life.append(tweens->scale(point, glm::vec3(0), kShrinkSeconds));
    life.appendCallback([self, pointHandle] {
        SceneObject* p = pointHandle.get();
        if (!p) return;
        if (Vine* grower = self.get())
            grower->ClearPoint(*p);
        else
            p->destroy();
    });
    life.play();
}

} // namespace bramble::vine
