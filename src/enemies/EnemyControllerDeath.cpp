// The enemy's death sequences: vine creep damage, the bomb, and the burial in a tomb tree.
#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "game/Vibrations.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/haptics/HapticsService.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DollyCart.h"
#include "platform/render/DollyTrack.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "shooting/ProjectileShooter.h"
#include "stage/StageController.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace bramble {
namespace {

constexpr double kTickSeconds = 0.1;
constexpr double kBombFuseSeconds = 1;
constexpr double kTombDelaySeconds = 1;
constexpr float kTombRayLength = 2; // a unit either side of the body
constexpr float kTreeGrowSeconds = 1;
constexpr float kSinkSeconds = 2;
constexpr float kBossTreeSize = 3;
constexpr float kTreeSizeMin = 1.0f, kTreeSizeMax = 1.5f; // an enemy's tree, drawn at random

// A tree keeps this far (seen from above) from the camera's path for each unit of its size: nearer,
// it grows smaller, and one that would be smaller than kTreeSmallest is not grown at all: a tree in
// front of the lens would fill the view.
constexpr float kTreeClearance = 3.0f;
constexpr float kTreeSmallest = 0.4f;
// Before it shrinks, a tree moves along its floor (or ceiling) away from the camera's path, at most
// this far from the body, so that it still reads as that enemy's grave.
constexpr float kShiftStep = 0.25f, kMaxShift = 3.0f;
constexpr float kWayHeight = 0.3f;    // the way to a moved tree is looked along this far off the surface
constexpr float kLevelSurface = 0.7f; // a moved tree stands on a surface at most ~45 degrees off level
constexpr float kTrackStep = 0.05f;   // the track is read as a polyline of points this far apart

glm::vec2 flat(glm::vec3 p) {
    return {p.x, p.z};
}

// Where the camera goes, seen from above: the whole dolly track, else the camera itself.
std::vector<glm::vec2> cameraPath(World& world) {
    std::vector<glm::vec2> path;
    GameSession* gs = GameSession::Instance.get();
    StageController* stage = gs ? gs->stageController.get() : nullptr;
    DollyCart* cart = stage ? stage->dolly.get() : nullptr;
    if (DollyTrack* track = cart ? cart->track.get() : nullptr) {
        for (float s = 0; s < track->maxPosition(); s += kTrackStep)
            path.push_back(flat(track->position(s)));
        path.push_back(flat(track->position(track->maxPosition())));
    } else if (Camera* cam = Camera::main(world)) {
        path.push_back(flat(cam->object().position()));
    }
    return path;
}

// The nearest point of the camera's path to `p`, and the path's direction there.
struct PathPoint {
    glm::vec2 at{0};
    glm::vec2 along{0, 1};
};

std::optional<PathPoint> nearestOnPath(const std::vector<glm::vec2>& path, glm::vec2 p) {
    if (path.empty()) return std::nullopt;
    PathPoint best{path.front()};
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        glm::vec2 a = path[i], ab = path[i + 1] - a;
        float len2 = glm::dot(ab, ab);
        if (len2 <= 0) continue;
        glm::vec2 q = a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        if (i == 0 || glm::distance(q, p) < glm::distance(best.at, p)) best = {q, ab / std::sqrt(len2)};
    }
    return best;
}

float treeSizeAt(const std::vector<glm::vec2>& path, glm::vec3 at, float size) {
    std::optional<PathPoint> near = nearestOnPath(path, flat(at));
    if (!near || size <= 0) return size;
    float fits = glm::distance(near->at, flat(at)) / kTreeClearance;
    if (fits >= size) return size;
    return fits < kTreeSmallest ? 0 : fits;
}

// The ways along which a tree may move off the path: straight away from its nearest point, or, for
// a body that fell on the path itself, to either side.
std::vector<glm::vec2> awayFromPath(const std::vector<glm::vec2>& path, glm::vec2 p) {
    std::optional<PathPoint> near = nearestOnPath(path, p);
    if (!near) return {};
    glm::vec2 away = p - near->at;
    if (glm::length(away) > 1e-3f) return {glm::normalize(away)};
    glm::vec2 side{near->along.y, -near->along.x};
    return {side, -side};
}

bool droppable(const Collider* c) {
    return c && c->object().compareTag("Droppable");
}

} // namespace

float EnemyController::tombTreeSize(World& world, glm::vec3 at, float size) {
    return treeSizeAt(cameraPath(world), at, size);
}

std::optional<EnemyController::TombTreeSpot>
EnemyController::tombTreeSpot(World& world, glm::vec3 surface, int grabIndex, float size, LayerMask layers) {
    std::vector<glm::vec2> path = cameraPath(world);
    TombTreeSpot best{surface, treeSizeAt(path, surface, size)};
    PhysicsSystem* physics = PhysicsSystem::of(world);
    if (best.size >= size || !physics) return best.size > 0 ? std::optional(best) : std::nullopt;

    // Off the surface, towards where the body lies: up from a floor, down from a ceiling.
    glm::vec3 off(0, float(grabIndex), 0);
    std::vector<glm::vec2> ways = awayFromPath(path, flat(surface));
    std::vector<bool> open(ways.size(), true);
    for (float shift = kShiftStep; shift <= kMaxShift + 1e-4f; shift += kShiftStep)
        for (size_t w = 0; w < ways.size(); ++w) {
            if (!open[w]) continue;
            glm::vec3 step = glm::vec3(ways[w].x, 0, ways[w].y) * shift;
            // A wall or a crate in the way ends that way: the tree doesn't pass through it.
            glm::vec3 from = surface + off * kWayHeight;
            if (physics->raycast(from, step, shift, layers)) {
                open[w] = false;
                continue;
            }
            std::optional<RaycastHit> there =
                physics->raycast(from + step + off * (1 - kWayHeight), -off, kTombRayLength, layers);
            // Past the floor's edge, or over a slope, this way goes no further.
            if (!there || glm::dot(there->normal, off) < kLevelSurface) {
                open[w] = false;
                continue;
            }
            float k = treeSizeAt(path, there->point, size);
            if (k > best.size) best = {there->point, k};
            if (k >= size) return best;
        }
    return best.size > 0 ? std::optional(best) : std::nullopt;
}

float EnemyController::largestTombTree(bool boss) {
    return boss ? kBossTreeSize : kTreeSizeMax;
}

void EnemyController::ApplyVineCreepDagame() {
    if (!isDead) startRoutine(VineCreepDamage());
}

Routine EnemyController::VineCreepDamage() {
    // A boss keeps its colours: its look is part of what makes it the boss.
    if (!isBoss) setMaterial(bodyRenderer.get(), attackedBodyMat);
    playSound(world(), "enemy_hurt");
    vibrate(world(), vibrations::kHit);
    health -= impactDamage;
    // A vine in the face stops a running attack: it then ends without hurting the player.
    if (attackRoutine && isAttacking) isAttacking = false;
    for (int tick = 0; tick < ticks; ++tick) {
        health -= damage;
        co_await waitSeconds(kTickSeconds);
        if (isDead) co_return;
    }
    if (!isBoss) setMaterial(bodyRenderer.get(), baseBodyMat);
}

void EnemyController::BombHit() {
    if (isDead) return;
    startRoutine(BombSequence());
    setMaterial(bodyRenderer.get(), attackedBodyMat);
    playSound(world(), "enemy_hurt");
    vibrate(world(), vibrations::kHit);
}

Routine EnemyController::BombSequence() {
    co_await waitSeconds(kBombFuseSeconds);
    Kill(false, false);
}

Routine EnemyController::TombSequence(int grabIndex) {
    co_await waitSeconds(kTombDelaySeconds); // the limp body falls meanwhile

    // Bodies pair with colliders by index; a template with more bodies than colliders freezes only
    // the pairs it has rather than reading past the list.
    size_t pairs = std::min(colliders.size(), rigidbodies.size());
    for (size_t i = 0; i < pairs; ++i) {
        if (droppable(colliders[i].get())) continue;
        if (PhysicsBody* body = rigidbodies[i].get()) body->setKinematic(true);
    }
    for (const Handle<Collider>& h : colliders)
        if (Collider* c = h.get(); c && !droppable(c)) c->setEnabled(false);

    // Upright on the floor below, or hanging from the ceiling above a body a grabber pulled up.
    PhysicsBody* grab = vineGrabRB.get();
    PhysicsSystem* physics = PhysicsSystem::of(world());
    if (!grab || !physics) co_return;
    glm::vec3 down(0, -float(grabIndex), 0);
    std::optional<RaycastHit> hit =
        physics->raycast(grab->object().position() - down, down, kTombRayLength, tombGrowLayer);
    if (!hit) co_return;
    Log::info("Grow tree");

    float yaw = float(world().random().range(0, 359));
    glm::quat treeRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(grabIndex == 1 ? 0.0f : 180.0f), glm::vec3(1, 0, 0));
    GameSession* gs = GameSession::Instance.get();
    TemplateRef tomb = gs ? gs->FetchTombGO() : nullptr;
    ProjectileShooter* shooter = gs ? gs->shooter.get() : nullptr;
    SceneObject* holder = shooter ? shooter->vineHolder.get() : nullptr;
    TweenSystem* tweens = TweenSystem::of(world());

    float drawn = isBoss ? kBossTreeSize : world().random().range(kTreeSizeMin, kTreeSizeMax);
    std::optional<TombTreeSpot> spot = tombTreeSpot(world(), hit->point, grabIndex, drawn, tombGrowLayer);
    if (!spot) {
        tomb = nullptr;
        Log::info("No tree: it would block the view");
    }
    SceneObject* tree =
        tomb ? world().instantiate(tomb, spot->point, glm::quat(1, 0, 0, 0), holder) : nullptr;
    if (tree) {
        glm::vec3 full = tree->localScale() * spot->size;
        tree->setLocalScale(glm::vec3(0));
        tree->setRotation(treeRotation);
        playSound(world(), "tomb_tree");
        if (tweens)
            tweens->scale(*tree, full, kTreeGrowSeconds);
        else
            tree->setLocalScale(full);
    }
    // The body sinks into the tree, wherever it was moved to, and shrinks away; the object itself
    // stays, at zero size.
    glm::vec3 sinkTo = grab->object().position() + down + (spot ? spot->point - hit->point : glm::vec3(0));
    if (tweens) {
        tweens->scale(object(), glm::vec3(0), kSinkSeconds);
        tweens->move(object(), sinkTo, kSinkSeconds);
    } else {
        object().setLocalScale(glm::vec3(0));
        object().setPosition(sinkTo);
    }
}

} // namespace bramble
