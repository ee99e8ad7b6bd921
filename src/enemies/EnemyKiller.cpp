/*
 * Looks for the enemy from the touching object up through its parents, so a limb counts, and has
 * it buried.
 */
#include "enemies/EnemyKiller.h"

#include "enemies/EnemyController.h"
#include "platform/physics/Contact.h"

namespace bramble {

void EnemyKiller::onContact(const Contact& contact) {
    SceneObject* other = contact.otherObject;
    EnemyController* enemy = other ? other->getComponentInParent<EnemyController>() : nullptr;
    if (enemy && !enemy->isDead) enemy->Kill(false, false);
}

} // namespace bramble
