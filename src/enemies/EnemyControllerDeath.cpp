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
#include <limits>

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

// A tree of size 1 keeps this far (seen from above) from the camera's path to grow whole; nearer it
// shrinks in proportion, and below kTreeSmallest of its size it is not grown at all: a tree in front
// of the lens would fill the view.
constexpr float kTreeClearance = 3.0f;
constexpr float kTreeSmallest = 0.4f;

// How far `p` is from where the camera goes: the whole dolly track, else the camera itself.
float cameraClearance(World& world, glm::vec3 p) {
    auto flat = [&](glm::vec3 q) { return glm::length(glm::vec2(q.x - p.x, q.z - p.z)); };
    GameSession* gs = GameSession::Instance.get();
    StageController* stage = gs ? gs->stageController.get() : nullptr;
    DollyCart* cart = stage ? stage->dolly.get() : nullptr;
    if (DollyTrack* track = cart ? cart->track.get() : nullptr) {
        float best = flat(track->position(track->maxPosition()));
        for (float s = 0; s < track->maxPosition(); s += 0.05f)
            best = std::min(best, flat(track->position(s)));
        return best;
    }
    if (Camera* cam = Camera::main(world)) return flat(cam->object().position());
    return std::numeric_limits<float>::infinity();
}

bool droppable(const Collider* c) {
    return c && c->object().compareTag("Droppable");
}

} // namespace

float EnemyController::tombTreeSize(World& world, glm::vec3 at, float size) {
    float room = cameraClearance(world, at) / (kTreeClearance * size);
    if (room < kTreeSmallest) return 0;
    return room < 1 ? size * room : size;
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
    float size = tombTreeSize(world(), hit->point, drawn);
    if (size == 0) {
        tomb = nullptr;
        Log::info("No tree: it would block the view");
    }
    if (SceneObject* tree =
            tomb ? world().instantiate(tomb, hit->point, glm::quat(1, 0, 0, 0), holder) : nullptr) {
        glm::vec3 full = tree->localScale() * size;
        tree->setLocalScale(glm::vec3(0));
        tree->setRotation(treeRotation);
        playSound(world(), "tomb_tree");
        if (tweens)
            tweens->scale(*tree, full, kTreeGrowSeconds);
        else
            tree->setLocalScale(full);
    }
    // The body sinks into the tree and shrinks away; the object itself stays, at zero size.
    glm::vec3 sinkTo = grab->object().position() + down;
    if (tweens) {
        tweens->scale(object(), glm::vec3(0), kSinkSeconds);
        tweens->move(object(), sinkTo, kSinkSeconds);
    } else {
        object().setLocalScale(glm::vec3(0));
        object().setPosition(sinkTo);
    }
}

} // namespace bramble
