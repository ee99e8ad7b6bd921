/*
 * Wraps one Bullet rigid body and lets callers read, push and place it. The body joins the
 * PhysicsSystem on enable and leaves it on disable or destroy; rigid_ is null while there is no
 * Bullet body. Velocities set in that state are kept as pending values, while forces and torques
 * are dropped. Once rigid_ exists, both are ignored for a kinematic body and wake a sleeping one.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

namespace bramble {

PhysicsBody::PhysicsBody() = default;
// Defined here, where Bullet's types are complete, since the unique_ptr members must be able to
// delete them.
PhysicsBody::~PhysicsBody() = default;

void PhysicsBody::declareSettings(Settings<PhysicsBody>& s) {
    s.add("mass", &PhysicsBody::mass, SettingRange::atLeast(0))
        .add("drag", &PhysicsBody::drag)
        .add("angularDrag", &PhysicsBody::angularDrag)
        .add("useGravity", &PhysicsBody::useGravity)
        .add("isKinematic", &PhysicsBody::isKinematic)
        .add("continuousDetection", &PhysicsBody::continuousDetection)
        .add("constraints", &PhysicsBody::constraints);
}

void PhysicsBody::onEnable() {
    if (auto* s = PhysicsSystem::of(world())) s->addBody(*this);
}

void PhysicsBody::onDisable() {
    if (system_) system_->removeBody(*this);
}

void PhysicsBody::onDestroy() {
    if (system_) system_->removeBody(*this);
}

glm::vec3 PhysicsBody::velocity() const {
    return rigid_ ? toGlm(rigid_->getLinearVelocity()) : pendingVelocity_;
}

void PhysicsBody::setVelocity(const glm::vec3& v) {
    if (!rigid_) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic) return;
    rigid_->setLinearVelocity(toBt(v));
    // Bullet doesn't move a sleeping body, whatever its velocity, so it has to be woken.
    rigid_->activate(true);
}

glm::vec3 PhysicsBody::angularVelocity() const {
    return rigid_ ? toGlm(rigid_->getAngularVelocity()) : pendingAngular_;
}

void PhysicsBody::setAngularVelocity(const glm::vec3& w) {
    if (!rigid_) {
        pendingAngular_ = w;
        return;
    }
    if (isKinematic) return;
    rigid_->setAngularVelocity(toBt(w));
    rigid_->activate(true);
}

glm::vec3 PhysicsBody::pointVelocity(const glm::vec3& p) const {
    if (!rigid_) return pendingVelocity_;
    // Adds the spin's share, angular velocity × offset from the centre: turning at 2 rad/s about
    // Y, a point 3 along X gains (0, 0, -6).
    return toGlm(rigid_->getVelocityInLocalPoint(toBt(p) - rigid_->getCenterOfMassPosition()));
}

void PhysicsBody::addForce(const glm::vec3& f, ForceMode mode) {
    if (!rigid_ || isKinematic) return;
    rigid_->activate(true);
    switch (mode) {
    case ForceMode::Force:
        rigid_->applyCentralForce(toBt(f));
        break;
    case ForceMode::Acceleration:
        // Bullet divides by mass, so multiplying first cancels it: with mass 4 and f of 2, a force
        // of 8 gives 2 again.
        rigid_->applyCentralForce(toBt(f * mass));
        break;
    case ForceMode::Impulse:
        rigid_->applyCentralImpulse(toBt(f));
        break;
    case ForceMode::VelocityChange:
        // Setting the velocity directly bypasses the linear factor Bullet applies to forces and
        // impulses, so it is applied here; an axis with factor 0 gains nothing.
        rigid_->setLinearVelocity(rigid_->getLinearVelocity() + toBt(f) * rigid_->getLinearFactor());
        break;
    }
}

void PhysicsBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& p, ForceMode mode) {
    if (!rigid_ || isKinematic) return;
    rigid_->activate(true);
    btVector3 rel = toBt(p) - rigid_->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rigid_->applyForce(toBt(f), rel);
        break;
    case ForceMode::Acceleration:
        rigid_->applyForce(toBt(f * mass), rel);
        break;
    case ForceMode::Impulse:
        rigid_->applyImpulse(toBt(f), rel);
        break;
    case ForceMode::VelocityChange:
        rigid_->applyImpulse(toBt(f * mass), rel);
        break;
    }
}

void PhysicsBody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (!rigid_ || isKinematic) return;
    rigid_->activate(true);
    switch (mode) {
    case ForceMode::Force:
        rigid_->applyTorque(toBt(t));
        break;
    case ForceMode::Acceleration:
        rigid_->applyTorque(toBt(t * mass));
        break;
    case ForceMode::Impulse:
        rigid_->applyTorqueImpulse(toBt(t));
        break;
    case ForceMode::VelocityChange:
        rigid_->setAngularVelocity(rigid_->getAngularVelocity() + toBt(t) * rigid_->getAngularFactor());
        break;
    }
}

void PhysicsBody::setKinematic(bool on) {
    isKinematic = on;
    if (system_) system_->bodyChanged(*this);
}

void PhysicsBody::setUseGravity(bool on) {
    useGravity = on;
    if (system_) system_->bodyChanged(*this);
}

void PhysicsBody::setMass(float m) {
    mass = m;
    if (system_) system_->bodyChanged(*this);
}

void PhysicsBody::wakeUp() {
    if (rigid_) rigid_->activate(true);
}

bool PhysicsBody::isSleeping() const {
    return rigid_ && !rigid_->isActive();
}

void PhysicsBody::setPose(const glm::vec3& position, const glm::quat& rotation) {
    object().setPosition(position);
    object().setRotation(rotation);
    if (!rigid_) return;
    btTransform t = toBt(position, rotation);
    rigid_->setWorldTransform(t);
    // A dynamic body's interpolation pose moves too, so Bullet doesn't blend from the old place. A
    // kinematic body keeps the old one, from which Bullet derives its velocity.
    if (!isKinematic) rigid_->setInterpolationWorldTransform(t);
    rigid_->activate(true);
    // Read after the object was moved, so that this move isn't later taken for a change made
    // elsewhere.
    syncedVersion_ = object().transformVersion();
}

} // namespace bramble
