/*
 * Runs the trap as a chain of timed stages. A projectile's contact picks and reserves an enemy and
 * switches the trap's collider off; a second later the updates start to extend the vine. When it
 * arrives, the enemy's part is tied to the spring, and a routine shortens the spring step by step
 * until the enemy is killed. The handles found at start are checked at each use, as their objects
 * may be gone.
 */
#include "enemies/CeillingGrabber.h"

#include "enemies/EnemyController.h"
#include "enemies/Onboarding.h"
#include "game/GameSession.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/LineRenderer.h"
#include "stage/StageController.h"

#include <algorithm>

namespace bramble {

// Both speeds must be above zero: at zero the vine would never arrive, or the spring would never
// shorten and the pull would not end.
void CeillingGrabber::declareSettings(Settings<CeillingGrabber>& s) {
    s.add("extendSpeedMult", &CeillingGrabber::extendSpeedMult, SettingRange::above(0))
        .add("retractSpeedMult", &CeillingGrabber::retractSpeedMult, SettingRange::above(0))
        .add("pullPoint", &CeillingGrabber::pullPoint)
        .add("onBoardGO", &CeillingGrabber::onBoardGO);
}

void CeillingGrabber::onStart() {
    if (auto* l = object().getComponent<LineRenderer>()) {
        line = l->handle<LineRenderer>();
        l->useWorldSpace = true;
        // Two equal points make a vine of no length. Point 0 stays at the trap, and onUpdate moves
        // point 1.
        l->setPositions({object().position(), object().position()});
    }
    if (auto* c = object().getComponent<Collider>()) col = c->handle<Collider>();
    if (SceneObject* p = pullPoint.get())
        if (auto* j = p->getComponent<SpringJoint>()) joint = j->handle<SpringJoint>();
    if (onboardingHintsShown()) setShown(onBoardGO, true);
}

EnemyController* CeillingGrabber::chooseEnemy() const {
    GameSession* gs = GameSession::Instance.get();
    StageController* stage = gs ? gs->stageController.get() : nullptr;
    if (!stage) return nullptr;
    glm::vec3 here = object().position();
    EnemyController* best = nullptr;
    float bestDistance = 0;
    // From the enemies' own positions; dead ones are candidates too. Strictly nearer replaces.
    for (const Handle<EnemyController>& h : stage->currentEnemies) {
        EnemyController* e = h.get();
        if (!e || e->vineGrabbed) continue;
        float d = glm::distance(here, e->object().position());
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

// isActivated turns true only a second after the hit; until then the disabled collider is what
// turns away further seeds.
void CeillingGrabber::onContact(const Contact& contact) {
    if (isActivated || !contact.collider || !contact.collider->object().compareTag("Projectile")) return;
    if (Collider* c = col.get(); c && !c->enabled()) return; // struck already, arming
    EnemyController* enemy = chooseEnemy();
    // Nobody left to seize: the trap stays armed for a later seed.
    if (!enemy) return;
    grabEnemy = enemy->handle<EnemyController>();
    grabRB = enemy->vineGrabRB;
    // Reserves the enemy at once, so that another grabber struck during the delay chooses a
    // different one.
    enemy->vineGrabbed = true;
    if (onboardingHintsShown()) setShown(onBoardGO, false);
    if (Collider* c = col.get()) c->setEnabled(false);
    startRoutine(Activation());
}

Routine CeillingGrabber::Activation() {
    co_await waitSeconds(1.0);
    isActivated = true;
}

void CeillingGrabber::onUpdate() {
    if (!isActivated) return;
    PhysicsBody* part = grabRB.get();
    if (!part) return;
    glm::vec3 here = object().position();
    // Measured anew each frame from the part's current position, so the vine follows a moving
    // enemy, also after it is tied.
    lerpedPos = here + (part->object().position() - here) * std::clamp(timeLerper, 0.0f, 1.0f);
    if (LineRenderer* l = line.get()) l->setPosition(1, lerpedPos);
    if (timeLerper < 1) {
        // Progress runs from 0 to 1. At a multiplier of 2 and frames of 0.125 s it grows by 0.25,
        // so four frames reach 1 and the fifth draws the full vine and ties.
        timeLerper += float(world().time().deltaTime()) * extendSpeedMult;
    } else if (!tied_) {
        tie(*part);
    }
}

void CeillingGrabber::tie(PhysicsBody& part) {
    tied_ = true;
    // A part without a configurable joint is tied all the same: the pull needs only its body.
    if (auto* j = part.object().getComponent<ConfigurableJoint>())
        enemyJoint = j->handle<ConfigurableJoint>();
    if (SpringJoint* spring = joint.get()) {
        SceneObject* p = pullPoint.get();
        glm::vec3 from = p ? p->position() : object().position();
        // The limit starts at the present distance, so the spring does not jerk the part when it
        // is connected; PullEnemyUp then shortens it.
        spring->maxDistance = glm::distance(from, part.object().position());
        spring->setConnectedBody(part.handle<PhysicsBody>());
    }
    if (EnemyController* e = grabEnemy.get()) e->VineGrab();
    startRoutine(PullEnemyUp());
}

// Shortens once per physics step, in step with the joint: 3 units at a multiplier of 2 take about
// 1.5 s. With no spring the enemy dies right after the half second.
Routine CeillingGrabber::PullEnemyUp() {
    co_await waitSeconds(0.5);
    while (true) {
        SpringJoint* spring = joint.get();
        if (spring && spring->maxDistance > 0) {
            spring->maxDistance -= float(world().time().fixedDeltaTime()) * retractSpeedMult;
            co_await nextPhysicsStep();
            continue;
        }
        if (LineRenderer* l = line.get()) l->setEnabled(false);
        if (EnemyController* e = grabEnemy.get()) e->Kill(true, false);
        co_return;
    }
}

} // namespace bramble
