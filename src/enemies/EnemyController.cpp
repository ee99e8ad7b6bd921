#include "enemies/EnemyController.h"

#include "game/GameSession.h"
#include "game/Vibrations.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/haptics/HapticsService.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/physics/WalkControl.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Animator.h"
#include "platform/tween/TweenSystem.h"
#include "stage/PlayerController.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace bramble {

namespace {
constexpr double kAttackWindUpSeconds = 0.5;  // in reach, before the strike starts
constexpr double kAttackStrikeSeconds = 1.5;  // the strike, which kills the player unless stopped
constexpr double kActivateSeconds = 1.0;      // a stage's enemies count as activated after this
constexpr double kStageTimeOutSeconds = 15.0; // then an enemy still standing dies of itself
constexpr float kHealthStep = 0.5f;           // the share of health added per step of the session's scale
} // namespace

// Run-time state such as isDead, vineGrabbed, activated and the collider and body lists is left
// out on purpose of this list: it is built up during play.
void EnemyController::declareSettings(Settings<EnemyController>& s) {
    s.add("health", &EnemyController::health, SettingRange::atLeast(0))
        .add("maxHealthFactor", &EnemyController::maxHealthFactor, SettingRange::atLeast(1))
        .add("isBoss", &EnemyController::isBoss)
        .add("puppet", &EnemyController::puppet)
        .add("anim", &EnemyController::anim)
        .add("controlAI", &EnemyController::controlAI)
        .add("hat", &EnemyController::hat)
        .add("hatCol", &EnemyController::hatCol)
        .add("boots", &EnemyController::boots)
        .add("impactDamage", &EnemyController::impactDamage)
        .add("damage", &EnemyController::damage)
        .add("ticks", &EnemyController::ticks)
        .add("vineGrabRB", &EnemyController::vineGrabRB)
        .add("vineChokerGO", &EnemyController::vineChokerGO)
        .add("tombGrowLayer", &EnemyController::tombGrowLayer)
        .add("bodyRenderer", &EnemyController::bodyRenderer)
        .add("shoeRenderer", &EnemyController::shoeRenderer)
        .add("baseBodyMat", &EnemyController::baseBodyMat)
        .add("attackedBodyMat", &EnemyController::attackedBodyMat)
        .add("deadBodyMat", &EnemyController::deadBodyMat)
        .add("deadShoeMat", &EnemyController::deadShoeMat);
}

void EnemyController::onStart() {
    Random& rnd = world().random();
    if (!isBoss) {
        if (rnd.range(0, 1) == 0)
            if (SceneObject* h = hat.get()) h->setActive(false);
        if (rnd.range(0, 1) == 0)
            if (SceneObject* b = boots.get()) hidePair(*b);
    }
    if (SceneObject* choker = vineChokerGO.get()) {
        choker->setActive(false);
        choker->setLocalScale(glm::vec3(0));
    }
    GameSession* gs = GameSession::Instance.get();
    float step = gs ? float(gs->hpScaleMult) : 0.0f;
    // With maxHealthFactor 2, a step of 1 gives 1.5 times the health, and a step of 3 would give
    // 2.5 but is held at 2. The inner max keeps a factor below 1 from weakening the enemy.
    health *= std::min(1.0f + kHealthStep * step, std::max(1.0f, maxHealthFactor));

    colliders.clear();
    rigidbodies.clear();
    for (Collider* c : object().getComponentsInChildren<Collider>(true))
        colliders.push_back(c->handle<Collider>());
    for (PhysicsBody* b : object().getComponentsInChildren<PhysicsBody>(true))
        rigidbodies.push_back(b->handle<PhysicsBody>());
    // TombSequence pairs the two lists by index, so with 12 colliders and 14 bodies the last two
    // bodies are never made kinematic.
    if (colliders.size() < rigidbodies.size())
        Log::error("EnemyController on " + object().name + ": " + std::to_string(colliders.size()) +
                   " colliders for " + std::to_string(rigidbodies.size()) +
                   " physics bodies; every body needs a collider at the same index");

    if (RagdollPuppet* p = puppet.get()) {
        // The limbs are the enemy's body parts, whatever the file said: seeds and vines look for the tag.
        for (const Limb& limb : p->limbs())
            if (SceneObject* o = limb.object.get()) o->tag = "Ragdoll";
        // A body set in the template wins over the spine. With neither, attackTest starts no
        // attack and TombSequence stops before it grows a tree.
        if (!vineGrabRB)
            if (PhysicsBody* spine = p->limbBody(LimbId::Spine)) vineGrabRB = spine->handle<PhysicsBody>();
    }
}

// Walks the whole hierarchy with an explicit stack, this object included, and matches on the exact
// name alone, so any other object that shares the name is hidden too.
void EnemyController::hidePair(SceneObject& part) {
    // A pair of boots is one object per leg, both of the same name: they come and go together.
    std::string name = part.name;
    std::vector<SceneObject*> stack{&object()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->name == name) o->setActive(false);
        for (SceneObject* c : o->children())
            stack.push_back(c);
    }
}

// Matching on the material worn now lets changes chain: limbs that went from base to attacked
// together still share one material when the dead one comes. A null renderer or material leaves
// the look as it is.
void EnemyController::setMaterial(MeshRenderer* renderer, const MaterialRef& material) {
    if (!renderer || !material) return;
    // A ragdoll draws one look with many limb renderers: every one sharing the old material follows.
    MaterialRef old = renderer->sharedMaterial();
    if (old)
        for (MeshRenderer* r : object().getComponentsInChildren<MeshRenderer>(true))
            if (r != renderer && r->sharedMaterial() == old) r->setSharedMaterial(material);
    renderer->setSharedMaterial(material);
}

// Without a walk control this is false, so such an enemy counts as off its path and may attack as
// soon as it is in reach.
bool EnemyController::walkingPath() const {
    WalkControl* walk = controlAI.get();
    return walk && walk->navigatorState() == NavigatorState::OnPath;
}

void EnemyController::onUpdate() {
    // Tested before activated, so damage can kill an enemy that is not armed yet. While
    // vineGrabbed is set, zero health does not kill here.
    if (health <= 0 && !isDead && !vineGrabbed) Kill(false, false);
    if (!activated) return;
    attackTest();
}

void EnemyController::attackTest() {
    // Seized by a ceiling grabber it hangs helpless: no attack starts, and one under way ends, even
    // in its wind-up.
    if (vineGrabbed) {
        if (attackRoutine) cancelAttack();
        return;
    }
    bool onPath = walkingPath();
    // The attackRoutine test covers the wind-up, when isAttacking is still false; without it a new
    // attack would start every frame.
    if (!onPath && !isAttacking && !attackRoutine) {
        Camera* cam = Camera::main(world());
        PhysicsBody* body = vineGrabRB.get();
        if (cam && body &&
            glm::distance(body->object().position(), cam->object().position()) < kAttackDistance)
            attackRoutine = startRoutine(Attack());
    }
    // Back on the path during the wind-up, the attack runs on until isAttacking turns true, and
    // the next update then ends it.
    if (onPath && isAttacking) cancelAttack();
}

// Stopping the routine matters in the wind-up: clearing isAttacking alone would not last, since
// Attack sets it to true when the wait ends.
void EnemyController::cancelAttack() {
    if (Animator* a = anim.get()) a->setInteger("ActionIndex", -1);
    if (RagdollPuppet* p = puppet.get()) p->setAttacking(false);
    isAttacking = false;
    stopRoutine(attackRoutine);
}

Routine EnemyController::Attack() {
    co_await waitSeconds(kAttackWindUpSeconds);
    if (Animator* a = anim.get()) a->setInteger("ActionIndex", 1);
    if (RagdollPuppet* p = puppet.get()) p->setAttacking(true);
    isAttacking = true;
    co_await waitSeconds(kAttackStrikeSeconds);
    // VineCreepDamage clears isAttacking without stopping this routine, so the flag is read again
    // here. Unhindered, the player dies 2 s after the enemy came in reach.
    if (isAttacking && !isDead && !vineGrabbed) {
        GameSession* gs = GameSession::Instance.get();
        if (PlayerController* player = gs ? gs->playerCtrl.get() : nullptr) player->Die();
    }
}

Routine EnemyController::Initialize() {
    // Runs on the stage controller, tied to the enemy: it ends if the enemy goes during a wait.
    if (WalkControl* walk = controlAI.get()) walk->setEnabled(true);
    co_await waitSeconds(kActivateSeconds);
    activated = true;
    co_await waitSeconds(kStageTimeOutSeconds);
    Kill(false, false);
}

void EnemyController::Kill(bool vined, bool plantEated) {
    if (isDead) return;
    isDead = true;
    Log::info("KILL");
    playSound(world(), "enemy_die");
    vibrate(world(), vibrations::kKill);
    if (RagdollPuppet* p = puppet.get(); p && p->isAlive()) p->kill();
    stopAllRoutines();
    setMaterial(bodyRenderer.get(), deadBodyMat);
    setMaterial(shoeRenderer.get(), deadShoeMat);
    if (!plantEated) startRoutine(TombSequence(vined ? -1 : 1));
}

// Sets neither vineGrabbed nor isDead; those are separate from the look and the limp body handled
// here.
void EnemyController::VineGrab() {
    if (RagdollPuppet* p = puppet.get()) p->kill();
    // Without a choker the grab still kills the puppet and tints the body.
    if (SceneObject* choker = vineChokerGO.get()) {
        choker->setActive(true);
        choker->setLocalScale(glm::vec3(0));
        if (TweenSystem* tweens = TweenSystem::of(world()))
            tweens->scale(*choker, glm::vec3(1), 0.5f);
        else
            choker->setLocalScale(glm::vec3(1));
    }
    setMaterial(bodyRenderer.get(), attackedBodyMat);
}

void EnemyController::DropHat() {
    if (Collider* c = hatCol.get()) c->setEnabled(true);
    if (SceneObject* h = hat.get()) {
        h->setParent(nullptr, true);
        // TombSequence passes over colliders on objects with this tag, so a dropped hat is not
        // frozen or switched off with the body.
        h->tag = "Droppable";
    }
}

} // namespace bramble
