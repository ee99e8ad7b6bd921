#include "shooting/ProjectileShooter.h"

#include "game/GameSession.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/InterfaceSystem.h"
#include "shooting/VineShape.h"
#include "stage/StageController.h"
#include "ui/UI_Manager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace bramble {

namespace {
constexpr double kLaunchDelaySeconds = 0.075; // after the tap, before the seed leaves the gun
constexpr float kGunTurnSpeed = 15;           // of the gun's turn to its aim, in turns per second
// Beyond these a vine is no longer a vine but a frozen phone: a file asking for more is refused.
constexpr double kMaxVinePoints = 20000;   // numberOfBranches x numberOfObjects
constexpr double kMaxSpreadSeconds = 600;  // numberOfObjects x spreadInterval
constexpr double kMaxReservedTweens = 1e5; // the pools grow past this in play if ever needed
} // namespace

void ProjectileShooter::declareSettings(Settings<ProjectileShooter>& s) {
    s.add("projectile", &ProjectileShooter::projectile)
        .add("shootPoint", &ProjectileShooter::shootPoint)
        .add("shootFX", &ProjectileShooter::shootFX)
        .add("legGrabber", &ProjectileShooter::legGrabber)
        .add("shootVelocity", &ProjectileShooter::shootVelocity)
        .add("shootingCooldown", &ProjectileShooter::shootingCooldown);
    VineGrowth::declareSettings(s);
    s.add("leaveSpawnChance", &ProjectileShooter::leaveSpawnChance).add("pistol", &ProjectileShooter::pistol);
    s.check("numberOfBranches", [](const ProjectileShooter& g) {
        double points = double(g.numberOfBranches) * double(g.numberOfObjects);
        return points <= kMaxVinePoints
                   ? std::string()
                   : "numberOfBranches x numberOfObjects is " + std::to_string(int64_t(points)) +
                         " points a vine; at most " + std::to_string(int(kMaxVinePoints));
    });
    s.check("spreadInterval", [](const ProjectileShooter& g) {
        double spread = double(g.numberOfObjects) * double(g.spreadInterval);
        return spread <= kMaxSpreadSeconds
                   ? std::string()
                   : "numberOfObjects x spreadInterval is a branch growing for more than " +
                         std::to_string(int(kMaxSpreadSeconds)) + " s";
    });
}

void ProjectileShooter::onCreate() {
    // The tween pools are sized with the level, for the most vines this gun can have alive at once,
    // so that no frame of play stops to grow them. A point lives its grow, hold and shrink after it
    // appears; a vine's points appear over its spread; a leaf lives less than its point.
    constexpr float kPointLife = vine::kGrowSeconds + vine::kHoldSeconds + vine::kShrinkSeconds;
    // In doubles and clamped: a gun built in code skips the load's checks, and a float too large for
    // a size_t is undefined behaviour, not a big number.
    double spread = std::clamp(double(numberOfObjects) * double(spreadInterval), 0.0, kMaxSpreadSeconds);
    double vines = (kPointLife + spread) / std::max(double(shootingCooldown), 0.1);
    reserveTweensFor(size_t(std::min(vines, kMaxReservedTweens)) + 1);
}

void ProjectileShooter::reserveTweensFor(size_t vines) const {
    TweenSystem* tweens = TweenSystem::of(world());
    if (!tweens) return;
    constexpr size_t kOtherTweens = 512, kOtherSequences = 64; // interface, enemies, animators
    double perVine = std::clamp(double(numberOfBranches) * double(numberOfObjects), 0.0, kMaxVinePoints) + 1;
    double points = std::min(double(vines) * perVine, kMaxReservedTweens);
    double leaves = points * std::clamp(double(leaveSpawnChance), 0.0, 100.0) / 100.0 + 1;
    tweens->reserve(size_t(2 * points + leaves) + kOtherTweens, size_t(points + leaves) + kOtherSequences);
}

void ProjectileShooter::onStart() {
    // A scene can't name objects inside a placed gun template: take its muzzle and effect by name.
    if (SceneObject* gun = pistol.get()) {
        pistolRest = gun->localPosition();
        if (!shootPoint)
            if (SceneObject* muzzle = gun->find("Muzzle")) shootPoint = muzzle->handle();
        if (!shootFX)
            if (auto* fx = gun->getComponentInChildren<ParticleSystem>(true))
                shootFX = fx->handle<ParticleSystem>();
    }
    UpdatePlants();
    if (GameSession* gs = GameSession::Instance.get()) gs->shooter = handle<ProjectileShooter>();
}

void ProjectileShooter::UpdatePlants() {
    GameSession* gs = GameSession::Instance.get();
    if (!gs) return;
    if (auto vine = gs->FetchVineSO()) {
        pointObj = vine->vineGO;
        leavesObj = vine->leavesGO;
    }
    leaveObjSecondary = gs->FetchFlowerGO();
}

void ProjectileShooter::onUpdate() {
    Input* input = world().system<Input>();
    if (!input || !input->pointerDown() || onCooldown) return;
    GameSession* gs = GameSession::Instance.get();
    StageController* stage = gs ? gs->stageController.get() : nullptr;
    if (!stage || stage->moveDolly) return;
    // Before the level starts, taps on the start screen are its own; in play, only a tap on a control
    // (the pause control) is, and a tap anywhere else fires.
    if (stage->gameStarted ? IsPointerOverControl() : IsPointerOverUIObject()) return;
    Shoot();
}

bool ProjectileShooter::IsPointerOverUIObject() const {
    Input* input = world().system<Input>();
    return input && pointerOverInterface(world(), input->pointerPosition());
}

bool ProjectileShooter::IsPointerOverControl() const {
    Input* input = world().system<Input>();
    return input && pointerOverControl(world(), input->pointerPosition());
}

void ProjectileShooter::Shoot() {
    GameSession* gs = GameSession::Instance.get();
    if (!firstShot) {
        firstShot = true;
        if (UI_Manager* ui = gs ? gs->uiManager.get() : nullptr) ui->HideStartButtons(true);
        if (StageController* stage = gs ? gs->stageController.get() : nullptr) stage->InitializeStage();
    }
    Camera* cam = Camera::main(world());
    PhysicsSystem* physics = PhysicsSystem::of(world());
    Input* input = world().system<Input>();
    if (!cam || !physics || !input) return;
    Ray ray = cam->screenPointToRay(input->pointerPosition());
    std::optional<RaycastHit> hit = physics->raycast(ray.origin, ray.direction, kAimDistance, layer);
    if (!hit) return;
    startRoutine(PistolSmoothRotation(*hit));
    startRoutine(ShootSequence(*hit));
}

Routine ProjectileShooter::ShootSequence(RaycastHit hit) {
    // The struck collider may be gone by the launch; its tag is read then, through a handle.
    Handle<SceneObject> struck = hit.collider ? hit.collider->object().handle() : Handle<SceneObject>();
    co_await endOfFrame();
    co_await waitSeconds(kLaunchDelaySeconds);

    // The kick: 0.2 back along the gun's own axis from where it rests, and back again. (Measured from
    // the rest place, so a gun held away from its parent's origin kicks in place.) A kick still running
    // is cut short: the new one starts from the rest place, or its return would stop mid-kick.
    if (SceneObject* gun = pistol.get())
        if (TweenSystem* tweens = TweenSystem::of(world())) {
            tweens->stop(recoilTween_);
            gun->setLocalPosition(pistolRest);
            recoilTween_ =
                tweens->moveLocal(*gun, pistolRest + gun->localRotation() * glm::vec3(0, 0, -kRecoil), 0.1f)
                    .setEase(Ease::Flash)
                    .setLoops(2, LoopType::Yoyo)
                    .id();
        }

    SceneObject* muzzle = shootPoint.get();
    glm::vec3 from = muzzle ? muzzle->position() : object().position();
    SceneObject* seed = projectile ? world().instantiate(projectile, from, glm::quat(1, 0, 0, 0)) : nullptr;
    if (ParticleSystem* fx = shootFX.get()) fx->play();
    playSound(world(), "shot");

    if (seed)
        if (PhysicsBody* body = seed->getComponent<PhysicsBody>()) {
            glm::vec3 to = hit.point - seed->position();
            glm::vec3 dir = glm::length(to) > 0 ? glm::normalize(to) : glm::vec3(0, 0, 1);
            float speed = shootVelocity;
            if (struck && struck->compareTag("Bridge")) speed *= kBridgeVelocityMult;
            body->setVelocity(dir * speed);
        }

    onCooldown = true;
    co_await waitSeconds(shootingCooldown);
    onCooldown = false;
}

Routine ProjectileShooter::PistolSmoothRotation(RaycastHit hit) {
    SceneObject* gun = pistol.get();
    if (!gun) co_return;
    Handle<SceneObject> gunHandle = gun->handle();
    float counter = 0;
    glm::quat prevRotation = gun->rotation();
    while (counter < 1) {
        gun = gunHandle.get();
        if (!gun) co_return;
        gun->lookAt(hit.point, glm::vec3(0, 1, 0));
        glm::quat facing = gun->rotation();
        // Normalised linear blend along the shorter way round.
        if (glm::dot(prevRotation, facing) < 0) facing = -facing;
        gun->setRotation(glm::normalize(glm::quat(prevRotation * (1 - counter) + facing * counter)));
        counter += kGunTurnSpeed * world().time().deltaTime();
        co_await endOfFrame();
    }
}

} // namespace bramble
