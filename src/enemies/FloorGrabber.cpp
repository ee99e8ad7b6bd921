#include "enemies/FloorGrabber.h"

#include "game/GameSession.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/PhysicsBody.h"
#include "shooting/Projectile.h"
#include "shooting/ProjectileShooter.h"

namespace bramble {

void FloorGrabber::onCreate() {
    if (auto* c = object().getComponent<Collider>()) col = c->handle<Collider>();
}

void FloorGrabber::onContact(const Contact& contact) {
    if (isActivated || !contact.collider || !contact.collider->object().compareTag("Ragdoll")) return;
    GameSession* gs = GameSession::Instance.get();
    // Seen from here the contact's collider is the limb, so the vine's root lies on the enemy.
    if (ProjectileShooter* shooter = gs ? gs->shooter.get() : nullptr)
        startRoutine(shooter->VineSequence(contact));
    if (Collider* c = col.get()) c->setEnabled(false);
    PhysicsBody* body = contact.collider->attachedBody();
    if (auto* muscle = body ? body->object().getComponent<MuscleHitReceiver>() : nullptr)
        muscle->hit(MuscleHit{unpin / Projectile::kUnpinPerLooseSecond, glm::vec3(0), contact.point()});
    isActivated = true;
}

} // namespace bramble
