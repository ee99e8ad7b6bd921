#include "enemies/DestructibleObject.h"

#include "enemies/Onboarding.h"
#include "game/GameSession.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "stage/InteractibleObject.h"
#include "stage/StageController.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace bramble {

namespace {
// The length of one sweep; there and back takes twice as long.
constexpr float kPulseSeconds = 0.75f;
// Added to red, green and blue alike, so 0.2 rises to 0.7; alpha is kept.
constexpr float kPulseLift = 0.5f;
constexpr float kShrinkSeconds = 3.0f;
// Measured from this object's position, not from explosionPoint.
constexpr float kPushRadius = 5.0f;
// Where the push lands on a piece: this share of its size off the centre; the turn from piece to piece
// (the golden angle, so that no two neighbours spin alike).
constexpr float kPushLever = 0.3f;
constexpr float kPieceTurn = 2.39996f;
} // namespace

void DestructibleObject::declareSettings(Settings<DestructibleObject>& s) {
    s.add("intactObject", &DestructibleObject::intactObject)
        .add("staticParent", &DestructibleObject::staticParent)
        .add("destructibleParent", &DestructibleObject::destructibleParent)
        .add("destructibleLayer", &DestructibleObject::destructibleLayer)
        .add("explosionPoint", &DestructibleObject::explosionPoint)
        .add("explosionForce", &DestructibleObject::explosionForce)
        .add("health", &DestructibleObject::health, SettingRange::atLeast(0))
        .add("shrinkDelay", &DestructibleObject::shrinkDelay, SettingRange::atLeast(0))
        .add("disableStaticColliders", &DestructibleObject::disableStaticColliders)
        .add("useEmission", &DestructibleObject::useEmission)
        .add("useGlow", &DestructibleObject::useGlow)
        .add("inflate", &DestructibleObject::inflate)
        .add("inflatedScale", &DestructibleObject::inflatedScale, SettingRange::above(0))
        .add("onBoardGO", &DestructibleObject::onBoardGO)
        .add("useCustomMode", &DestructibleObject::useCustomMode)
        .add("scriptsToRunOnDestroy", &DestructibleObject::scriptsToRunOnDestroy)
        .add("breakFX", &DestructibleObject::breakFX);
}

// The lists are filled once, here; pieces added under the parents later are not freed, shrunk or
// switched off. Handles are kept because a piece may be destroyed before the break.
void DestructibleObject::onCreate() {
    // Inactive pieces count too: a door waiting behind a stage keeps its pieces hidden until it starts.
    destructibleObjects.clear();
    if (SceneObject* p = destructibleParent.get())
        for (PhysicsBody* b : p->getComponentsInChildren<PhysicsBody>(true))
            destructibleObjects.push_back(b->handle<PhysicsBody>());
    staticColliders.clear();
    if (SceneObject* p = staticParent.get())
        for (Collider* c : p->getComponentsInChildren<Collider>(true))
            staticColliders.push_back(c->handle<Collider>());
    if (Collider* c = object().getComponent<Collider>()) col = c->handle<Collider>();
}

void DestructibleObject::onStart() {
    if (SceneObject* o = intactObject.get()) o->setActive(false);
    if (SceneObject* o = staticParent.get()) o->setActive(true);
    if (SceneObject* o = destructibleParent.get()) o->setActive(true);
    if (Collider* c = col.get()) c->setEnabled(true);
    if (SceneObject* hint = onBoardGO.get())
        if (onboardingHintsShown()) hint->setActive(true);
    pulse();
    if (inflate)
        if (TweenSystem* tweens = TweenSystem::of(world()))
            tweens->scale(object(), glm::vec3(inflatedScale), 1.0f);
}

void DestructibleObject::pulse() {
    // Emission wins when both switches are on; with neither there is no pulse.
    const char* property = useEmission ? "_EmissionColor" : useGlow ? "_Color" : nullptr;
    TweenSystem* tweens = TweenSystem::of(world());
    if (!property || !tweens) return;
    for (auto& h : destructibleObjects) {
        PhysicsBody* body = h.get();
        MeshRenderer* r = body ? body->object().getComponentInChildren<MeshRenderer>(true) : nullptr;
        if (!r) continue;
        MaterialRef m = r->material(); // the piece's own copy
        Color c = m->getColor(property);
        Color lit(c.r + kPulseLift, c.g + kPulseLift, c.b + kPulseLift, c.a);
        // Loops without end, back and forth between the piece's own colour and the lighter one.
        // The lambdas hold the material by value, so it lives as long as the tween uses it.
        tweens
            ->colorTo(
                *r, [m, property] { return m->getColor(property); },
                [m, property](const Color& v) { m->setColor(property, v); }, lit, kPulseSeconds)
            .setEase(Ease::Flash)
            .setLoops(-1, LoopType::Yoyo);
    }
}

// Damage may go on arriving after health has reached zero; the flag keeps the sequence from
// starting again.
void DestructibleObject::Destruction() {
    if (destructionTriggered) return;
    startRoutine(DestructionSequence());
    destructionTriggered = true;
}

// For damage applied every frame: health falls by 5 * dmg per second, so dmg 2 takes 10 a second
// and 50 health lasts 5 s. TakeDamageProjectile takes its damage whole, once per hit.
void DestructibleObject::TakeDamage(float dmg) {
    health -= 5 * dmg * world().time().deltaTime();
    if (health <= 0) Destruction();
}

void DestructibleObject::TakeDamageProjectile(float dmg) {
    health -= dmg;
    if (health <= 0) Destruction();
}

// Called twice for each break. The first pass frees the pieces and remembers their tweens; the
// second replaces those with fresh 3 s shrinks. With a shrinkDelay of 1 s a piece is gone about 4
// s after the break, not 3.
void DestructibleObject::loosen(bool second) {
    TweenSystem* tweens = TweenSystem::of(world());
    // Kept index for index with destructibleObjects, so that the second pass stops the right
    // tween.
    if (!second) shrinks_.assign(destructibleObjects.size(), TweenId{});
    for (size_t i = 0; i < destructibleObjects.size(); ++i) {
        PhysicsBody* body = destructibleObjects[i].get();
        if (!body) continue;
        // A kinematic body ignores forces, so this must come before push(). It is done even when
        // there is no tween system.
        body->setKinematic(false);
        if (!tweens) continue;
        // The second shrink takes over from wherever the first has got to.
        if (second && i < shrinks_.size()) tweens->stop(shrinks_[i]);
        TweenId id = tweens->scale(body->object(), glm::vec3(0), kShrinkSeconds).id();
        if (!second) shrinks_[i] = id;
    }
}

// Finds the pieces by layer around this object, but drives them away from explosionPoint, or from
// this object if no point is set.
void DestructibleObject::push() {
    PhysicsSystem* physics = PhysicsSystem::of(world());
    if (!physics) return;
    SceneObject* from = explosionPoint.get();
    glm::vec3 origin = from ? from->position() : object().position();
    int piece = 0;
    for (Collider* c : physics->overlapSphere(object().position(), kPushRadius, destructibleLayer)) {
        PhysicsBody* body = c->object().getComponent<PhysicsBody>();
        if (!body) continue;
        glm::vec3 centre = body->object().position();
        glm::vec3 d = centre - origin;
        float len = glm::length(d);
        // A piece exactly at the origin has no direction to fly in, and dividing by its zero
        // length would spoil the force.
        if (len <= 0) continue;
        glm::vec3 dir = d / len;
        // The push lands off the piece's centre, across its flight and turned a little further for each
        // piece, so that the pieces tumble as they fly instead of sliding away flat.
        glm::vec3 side = glm::cross(dir, std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        // The cross product takes the x axis when the flight is nearly vertical, since with a
        // parallel axis it would be zero and could not be normalised. The turn about the flight
        // direction is 0 for the first piece, about 2.4 rad for the second and 4.8 for the third.
        side = glm::angleAxis(kPieceTurn * float(piece++), dir) * glm::normalize(side);
        glm::vec3 lo, hi;
        // Scales with the bounding box's diagonal: a diagonal of 2 puts the push 0.6 off centre.
        // Without bounds it is 0.3 units.
        float lever = c->worldBounds(lo, hi) ? kPushLever * glm::length(hi - lo) : kPushLever;
        // A force held for one physics step, not an impulse.
        body->addForceAtPosition(dir * explosionForce, centre + side * lever, ForceMode::Force);
    }
}

Routine DestructibleObject::DestructionSequence() {
    co_await waitSeconds(1.0);
    if (Collider* c = col.get()) c->setEnabled(false);
    playSound(world(), "door_break");
    if (SceneObject* fx = breakFX.get()) {
        fx->setParent(nullptr, true);
        fx->setActive(true);
    }
    // The first shrink goes first so that the second, even with no delay, takes over from it.
    loosen(false);
    startRoutine(ManageDestructibleParts());
    if (disableStaticColliders)
        for (auto& h : staticColliders)
            if (Collider* c = h.get()) c->setEnabled(false);
    push();

    if (useCustomMode) {
        for (auto& h : scriptsToRunOnDestroy)
            if (Component* c = h.get()) c->setEnabled(true);
        co_return;
    }
    if (InteractibleObject* io = intObj.get()) {
        io->HitTriggerObj();
        co_return;
    }
    co_await waitSeconds(1.0);
    GameSession* gs = GameSession::Instance.get();
    if (StageController* stage = gs ? gs->stageController.get() : nullptr)
        startRoutine(stage->ContinueDollyMove(), stage->handle());
}

// Runs beside the sequence, so hiding the pieces does not hold up what follows the break.
Routine DestructibleObject::ManageDestructibleParts() {
    co_await waitSeconds(shrinkDelay);
    loosen(true);
    // As long as the second shrink, so the parent goes off when the pieces have reached zero size:
    // with a shrinkDelay of 2 s, 5 s after the break.
    co_await waitSeconds(kShrinkSeconds);
    if (SceneObject* p = destructibleParent.get()) p->setActive(false);
}

} // namespace bramble
