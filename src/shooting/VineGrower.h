#pragma once
// A crawling vine's growth, one for every component that grows vines (the shooter, the vine test
// bench). The growth is the same for all of them; each grower gives its policy as members: where a
// point may go, what a point clings to, and what sprouts from it.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/TweenSystem.h"
#include "shooting/VineGrowth.h"
#include "shooting/VinePointPool.h"
#include "shooting/VineShape.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <optional>

namespace bramble::vine {

template <class G>
concept Grower = std::derived_from<G, Component> && std::derived_from<G, VineGrowth> &&
    requires(G& g, const G& cg, const SceneObject* struck, SceneObject& point, glm::vec3 at) {
    // Its point template, read at every point so that a style change shows at once, and its pool.
    { cg.pointObj } -> std::convertible_to<const TemplateRef&>;
    { g.vinePoints } -> std::same_as<VinePointPool&>;
    // Clinging: a point that clings to what it struck rides along as its child, else it hangs from
    // vineHolder. Leaves sprouted there hang from the same carrier.
    { cg.clingsTo(struck) } -> std::same_as<bool>;
    // Placement: whether a point may go at `at` at all (`clings`: it would cling to what it struck).
    { cg.mayGrowAt(at, bool{}) } -> std::same_as<bool>;
    // Sprouting: a leaf, a flower or nothing at a new point (`clings` as above).
    { g.sproutAt(point, bool{}) } -> std::same_as<void>;
    // One point more (+1) or fewer (-1) alive.
    { g.countPoint(int{}) } -> std::same_as<void>;
};

// A point of the grower's template at `at` on a surface, turned by `rotation` and lifted off it, under
// what it struck when it clings to it and under vineHolder otherwise. None where the grower won't
// have one.
template <Grower G> SceneObject* placePoint(G& g, glm::vec3 at, glm::quat rotation, SceneObject* struck) {
    bool clings = g.clingsTo(struck);
    if (!g.pointObj || !g.mayGrowAt(at, clings)) return nullptr;
    SceneObject* point =
        g.vinePoints.take(g.world(), g.pointObj, at + rotation * glm::vec3(0, kLift, 0), rotation);
    if (!point) return nullptr;
    g.countPoint(+1);
    point->setParent(clings ? struck : g.vineHolder.get(), true);
    return point;
}

// A point as a branch holds it over its wait: by then a point whose life ended may be parked and
// taken again as another one, so the branch checks the life too.
struct GrownPoint {
    Handle<SceneObject> object;
    SequenceId life; // none without tweens: then points are never removed
    SceneObject* get(const World& world) const {
        SceneObject* p = object.get();
        if (!p || !life) return p;
        TweenSystem* tweens = TweenSystem::of(world);
        return tweens && tweens->isActive(life) ? p : nullptr;
    }
};

// A point's life: it grows to scaleMult of its scale, holds, shrinks and goes back to the pool,
// kGrowSeconds + kHoldSeconds + kShrinkSeconds after it appeared.
template <Grower G> GrownPoint pointLife(G& g, SceneObject& point, float scaleMult) {
    glm::vec3 full = point.localScale() * scaleMult;
    point.setLocalScale(glm::vec3(0));
    TweenSystem* tweens = TweenSystem::of(g.world());
    if (!tweens) return {point.handle(), {}};
    Sequence& life = tweens->sequence(point);
    life.append(tweens->scale(point, full, kGrowSeconds));
    life.appendInterval(kHoldSeconds);
    life.append(tweens->scale(point, glm::vec3(0), kShrinkSeconds));
    life.appendCallback(
        [grower = g.template handle<G>(), pointHandle = point.handle(), style = g.pointObj.get()] {
            SceneObject* p = pointHandle.get();
            if (!p) return; // gone with the enemy or door it clung to
            if (G* owner = grower.get()) {
                owner->countPoint(-1);
                owner->vinePoints.give(style, *p);
            } else {
                p->destroy();
            }
        });
    life.play();
    return {point.handle(), life.id()};
}

// One branch from `go`: a point every spreadInterval, turning every turnEvery points, until
// numberOfObjects points or until its ray finds nothing. Each point is a little smaller than the one
// before and may sprout.
template <Grower G> Routine branchSpread(G& g, GrownPoint go, glm::vec3 rotationOff) {
    float scaleDecline = 1;
    int every = std::max(g.turnEvery, 1);
    float spread = std::abs(g.rotationSpreadDeg);
    for (int i = 0; i < g.numberOfObjects; ++i) {
        if (i % every == 0) rotationOff.y += g.world().random().range(-spread, spread);
        // The point before may have gone with the enemy or door it clung to.
        SceneObject* base = go.get(g.world());
        PhysicsSystem* physics = PhysicsSystem::of(g.world());
        if (!base || !physics || !g.pointObj) co_return;
        std::optional<RaycastHit> hit = rayAhead(*physics, *base, g.offset, g.layer);
        if (!hit) co_return;
        // The heading turns the surface's own frame, not the previous point's, so flat runs keep it.
        glm::quat rotation = upOnto(hit->normal) * turnAboutUp(rotationOff.y);
        SceneObject* point = placePoint(g, hit->point, rotation, hit->object);
        if (!point) co_return;
        go = pointLife(g, *point, scaleDecline);
        g.sproutAt(*point, g.clingsTo(hit->object));
        scaleDecline -= kScaleStep;
        co_await waitSeconds(g.spreadInterval);
    }
}

// A vine from its root: the root's life (grown to rootScale), then numberOfBranches branches evenly
// spread round it, all started in this frame and run by the grower.
template <Grower G> void growFromRoot(G& g, SceneObject& root, float rootScale) {
    GrownPoint go = pointLife(g, root, rootScale);
    if (g.numberOfBranches <= 0) return;
    int step = 360 / g.numberOfBranches;
    for (int k = 0; k < g.numberOfBranches; ++k)
        g.startRoutine(branchSpread(g, go, glm::vec3(0, float(k * step), 0)));
}

} // namespace bramble::vine
