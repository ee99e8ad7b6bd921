#include "enemies/ExplosiveBarrel.h"

#include "enemies/EnemyController.h"
#include "enemies/MuscleBlow.h"
#include "enemies/Onboarding.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/PhysicsSystem.h"

#include <glm/glm.hpp>

namespace bramble {

void ExplosiveBarrel::onStart() {
    if (SceneObject* hint = onBoardGO.get())
        if (onboardingHintsShown()) hint->setActive(true);
}

void ExplosiveBarrel::onContact(const Contact& contact) {
    SceneObject* other = contact.collider ? &contact.collider->object() : contact.otherObject;
    if (other && other->compareTag("Projectile")) Explode();
}

void ExplosiveBarrel::Explode() {
    // Two seeds in one physics step would otherwise blow it twice.
    if (hasExploded) return;
    if (SceneObject* hint = onBoardGO.get())
        if (onboardingHintsShown()) hint->setActive(false);
    hasExploded = true;
    playSound(world(), "barrel_blast");
    if (Collider* c = object().getComponent<Collider>()) c->setEnabled(false);
    if (SceneObject* f = fx.get()) {
        f->setActive(true);
        f->setParent(nullptr, true); // stays when the barrel is hidden
    }

    glm::vec3 at = object().position();
    std::vector<Collider*> limbs, targets;
    if (PhysicsSystem* physics = PhysicsSystem::of(world())) {
        limbs = physics->overlapSphere(at, radius, layerLimb);
        targets = physics->overlapSphere(at, radius, layerNav);
    }
    // Once per collider: an enemy with two colliders in the blast gets two bomb sequences. A collider
    // that belongs to no enemy is passed over.
    for (Collider* c : targets)
        if (EnemyController* e = c->object().getComponentInParent<EnemyController>()) e->BombHit();
    float step = world().time().fixedDeltaTime();
    for (Collider* c : limbs) {
        auto* muscle = c->object().getComponent<MuscleHitReceiver>();
        if (!muscle) continue;
        glm::vec3 d = c->object().position() - at;
        float len = glm::length(d);
        glm::vec3 dir = len > 0 ? d / len : glm::vec3(0, 1, 0);
        muscle->hit(muscleBlow(kUnpin, dir * force, c->object().position(), step));
    }
    Log::info("Count of Hits: " + std::to_string(targets.size()));
    object().setActive(false);
}

} // namespace bramble
