/*
 * Turns a seed's first contact into its effects and then retires the seed. Any contact plays the
 * sound, shows the hit effect and starts the switch-off; a vine is also requested from the
 * session's shooter unless a barrel was struck. The struck object's tag then picks at most one
 * further reaction: a knock on a limb, a broken door or a bridge point.
 */
#include "shooting/Projectile.h"

#include "enemies/DestructibleObject.h"
#include "game/GameSession.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/MeshRenderer.h"
#include "shooting/ProjectileShooter.h"
#include "stage/VineBridge.h"

#include <glm/glm.hpp>

namespace bramble {

void Projectile::onStart() {
    findParts();
}

void Projectile::findParts() {
    // A seed fired at point-blank range can touch something before its first frame.
    if (!col)
        if (auto* c = object().getComponent<Collider>()) col = c->handle<Collider>();
    if (!rb)
        if (auto* b = object().getComponent<PhysicsBody>()) rb = b->handle<PhysicsBody>();
    if (!rndr)
        if (auto* r = object().getComponent<MeshRenderer>()) rndr = r->handle<MeshRenderer>();
}

void Projectile::onContact(const Contact& contact) {
    if (vineSpread) return;
    // TurnOff works through these handles, so they have to be filled before it starts.
    findParts();
    playSound(world(), "seed_hit");
    startRoutine(TurnOff());

    Collider* struck = contact.collider;
    SceneObject* struckObj = struck ? &struck->object() : nullptr;
    GameSession* gs = GameSession::Instance.get();
    ProjectileShooter* shooter = gs ? gs->shooter.get() : nullptr;

    // A contact without a collider still asks for a vine. The routine has to start inside this
    // callback, because it uses the contact's pointers before its first wait.
    if (shooter && !(struckObj && struckObj->compareTag("Barrel")))
        startRoutine(shooter->VineSequence(contact));
    if (SceneObject* fx = hitFX.get()) fx->setActive(true);
    vineSpread = true;
    if (!struckObj) return;

    if (struckObj->compareTag("Ragdoll")) {
        PhysicsBody* body = struck->attachedBody();
        MuscleHitReceiver* relay = body ? body->object().getComponent<MuscleHitReceiver>() : nullptr;
        if (relay) {
            SceneObject* hitObject = contact.otherObject;
            glm::vec3 target = hitObject ? hitObject->position() : body->object().position();
            // The push runs from the shooter to the limb, not along the seed's flight; the seed's
            // own position serves only when there is no shooter.
            glm::vec3 from = shooter ? shooter->object().position() : object().position();
            glm::vec3 dir = target - from;
            // Normalising a zero vector would give NaN, so coinciding positions yield no push.
            dir = glm::length(dir) > 0 ? glm::normalize(dir) : glm::vec3(0);
            glm::vec3 point = contact.points.empty() ? object().position() : contact.point();
            // The designed figure is a force held for one physics step; the engine's hit takes an impulse.
            float impulse = force * body->mass * world().time().fixedDeltaTime();
            // With the default force, a mass of 2 and a 0.02 s step, the impulse is 2000 * 2 *
            // 0.02 = 80. Scaling by mass makes the intended speed change the same for light and
            // heavy limbs.
            relay->hit(MuscleHit{unpin / kUnpinPerLooseSecond, dir * impulse, point});
        }
    } else if (struckObj->compareTag("Door")) {
        if (auto* door = struckObj->getComponent<DestructibleObject>()) door->Destruction();
    } else if (struckObj->compareTag("Bridge")) {
        // The search for the bridge starts at the parent, while the struck object itself is passed
        // on as the point.
        SceneObject* parent = struckObj->parent();
        if (VineBridge* bridge = parent ? parent->getComponentInParent<VineBridge>() : nullptr)
            bridge->HitPoint(*struckObj);
    }
}

// Rendering, collision and free motion end before the wait, and the whole object follows a second
// later. It is deactivated rather than destroyed, and nothing here clears vineSpread.
Routine Projectile::TurnOff() {
    if (MeshRenderer* r = rndr.get()) r->setEnabled(false);
    if (Collider* c = col.get()) c->setEnabled(false);
    if (PhysicsBody* b = rb.get()) b->setKinematic(true);
    co_await waitSeconds(1.0);
    object().setActive(false);
}

} // namespace bramble
