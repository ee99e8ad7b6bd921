#include "enemies/PlantMonster.h"

#include "enemies/EnemyController.h"
#include "enemies/Onboarding.h"
#include "game/GameSession.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/tween/Animator.h"
#include "platform/tween/TweenSystem.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"

namespace bramble {
namespace {

constexpr float kGrownScale = 2;
constexpr float kGrowSeconds = 1;
constexpr double kReachTestSeconds = 0.1;
constexpr double kSnapSeconds = 0.8;
constexpr float kTurnSeconds = 1;
constexpr float kRunSeconds = 4;

glm::vec3 grabPosition(const EnemyController& e) {
    PhysicsBody* b = e.vineGrabRB.get();
    return b ? b->object().position() : e.object().position();
}

} // namespace

void PlantMonster::declareSettings(Settings<PlantMonster>& s) {
    s.add("grabDistance", &PlantMonster::grabDistance)
        .add("anim", &PlantMonster::anim)
        .add("plantMonster", &PlantMonster::plantMonster)
        .add("grabJoint", &PlantMonster::grabJoint)
        .add("onBoardGO", &PlantMonster::onBoardGO);
}

void PlantMonster::onStart() {
    if (onboardingHintsShown()) setShown(onBoardGO, true);
}

void PlantMonster::Initialize() {
    if (Collider* c = object().getComponent<Collider>()) c->setEnabled(true);
}

void PlantMonster::onContact(const Contact& contact) {
    if (isActivated || !contact.collider || !contact.collider->object().compareTag("Projectile")) return;
    isActivated = true;
    if (onboardingHintsShown()) setShown(onBoardGO, false);
    startRoutine(EatingSequence());
}

glm::vec3 PlantMonster::atOwnHeight(glm::vec3 p) const {
    p.y = object().position().y;
    return p;
}

void PlantMonster::FindTarget() {
    if (EnemyController* t = target.get(); t && !t->isDead) return;
    GameSession* gs = GameSession::Instance.get();
    StageController* stage = gs ? gs->stageController.get() : nullptr;
    if (!stage || stage->currentEnemies.empty()) {
        setEnabled(false); // nothing to follow; target keeps its value
        return;
    }
    glm::vec3 here = object().position();
    EnemyController* best = nullptr;
    float bestDistance = 0;
    for (const Handle<EnemyController>& h : stage->currentEnemies) {
        EnemyController* e = h.get();
        if (!e) continue;
        float d = glm::distance(here, grabPosition(*e));
        // Strictly nearer only: on a tie the earlier enemy of the list stays.
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    if (best) target = best->handle<EnemyController>();
}

bool PlantMonster::targetInReach() const {
    EnemyController* t = target.get();
    return t && t->vineGrabRB && glm::distance(object().position(), grabPosition(*t)) < grabDistance;
}

void PlantMonster::onUpdate() {
    EnemyController* t = target.get();
    SceneObject* model = plantMonster.get();
    if (!isActivated || !t || !model) return;
    lookVector = atOwnHeight(grabPosition(*t));
    glm::vec3 to = lookVector - model->position();
    to.y = 0; // turns about the vertical only
    if (glm::length(to) > 1e-4f) model->lookAt(model->position() + to);
}

Routine PlantMonster::EatingSequence() {
    TweenSystem* tweens = TweenSystem::of(world());
    co_await waitSeconds(0.5);

    SceneObject* model = plantMonster.get();
    if (model) {
        model->setActive(true);
        if (tweens)
            tweens->scale(*model, glm::vec3(kGrownScale), kGrowSeconds).setEase(Ease::OutSine);
        else
            model->setLocalScale(glm::vec3(kGrownScale));
    }
    FindTarget();
    co_await waitSeconds(1.0);
    co_await waitSeconds(0.1);

    // With nothing left to eat the monster leaves as it would after a meal, rather than
    // standing grown and idle in the way (or half off-screen) for the rest of the level.
    while (!targetInReach()) {
        FindTarget();
        if (!enabled()) {
            co_await RunAway();
            co_return;
        }
        co_await waitSeconds(kReachTestSeconds);
    }

    if (Animator* a = anim.get()) a->setTrigger("Snap");
    co_await waitSeconds(kSnapSeconds);

    if (EnemyController* eaten = target.get()) {
        eaten->Kill(false, true);
        FixedJoint* jaws = grabJoint.get();
        PhysicsBody* part = eaten->vineGrabRB.get();
        if (jaws && part) {
            part->setPose(jaws->object().position(), part->object().rotation());
            jaws->setConnectedBody(part->handle<PhysicsBody>());
        }
    }
    target.reset();
    co_await waitSeconds(1.0);
    co_await RunAway();
}

Routine PlantMonster::RunAway() {
    TweenSystem* tweens = TweenSystem::of(world());
    SceneObject* model = plantMonster.get();
    GameSession* gs = GameSession::Instance.get();
    PlayerController* player = gs ? gs->playerCtrl.get() : nullptr;
    SceneObject* runPoint = player ? player->plantRunPoint.get() : nullptr;
    if (!model || !runPoint) co_return; // nowhere to run: it stays where it is
    lookVector = atOwnHeight(runPoint->position());
    if (tweens) tweens->lookAt(*model, lookVector, kTurnSeconds).setEase(Ease::OutSine);
    co_await waitSeconds(1.0);

    if (Animator* a = anim.get()) a->setTrigger("RunAway");
    Handle<SceneObject> self = object().handle();
    if (tweens)
        tweens->move(*model, lookVector, kRunSeconds).onComplete([self] {
            if (SceneObject* o = self.get()) o->setActive(false);
        });
    else
        object().setActive(false);
}

} // namespace bramble
