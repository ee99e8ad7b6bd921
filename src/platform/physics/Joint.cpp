/*
 * Ties a body to another body or to a point in the world, through Bullet constraints or through
 * forces applied at each step. onEnable registers the joint with the physics system; prepareStep
 * then settles the connected anchor, builds the constraint once the native bodies are in the
 * world, and drops it when one of them changes. FixedJoint and ConfigurableJoint supply
 * constraints through makeConstraint, while SpringJoint applies its force in prepareStep. builtA_,
 * builtB_ and tiedTo_ record which bodies the constraint was made from.
 */
#include "platform/physics/Joint.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace bramble {

Joint::Joint() = default;
Joint::~Joint() = default; // the constraint left the world in onDisable

PhysicsBody* Joint::body() const {
    return object().getComponent<PhysicsBody>();
}

// Clears what was learned about the old body, so the next prepareStep settles the anchor again and
// builds a new constraint. This also revives a joint that had lost its body.
void Joint::setConnectedBody(Handle<PhysicsBody> b) {
    connectedBody = std::move(b);
    anchorResolved_ = false;
    connectedLost_ = false;
    tiedTo_ = nullptr;
    if (system_) release(*system_);
}

glm::vec3 Joint::worldAnchor() const {
    return object().transformPoint(anchor);
}

glm::vec3 Joint::worldConnectedAnchor() const {
    PhysicsBody* b = connectedBody.get();
    // With no connected body, connectedAnchor is already a world position.
    return b ? b->object().transformPoint(connectedAnchor) : connectedAnchor;
}

void Joint::resolveConnectedAnchor() {
    // Set even when the anchor is configured by hand, so this runs once per connected body and
    // later movement does not shift the anchor.
    anchorResolved_ = true;
    if (!autoConfigureConnectedAnchor) return;
    glm::vec3 w = worldAnchor();
    PhysicsBody* b = connectedBody.get();
    connectedAnchor = b ? b->object().inverseTransformPoint(w) : w;
}

void Joint::onEnable() {
    system_ = PhysicsSystem::of(world());
    if (system_) system_->addJoint(*this);
}

void Joint::onDisable() {
    if (system_) system_->removeJoint(*this);
    system_ = nullptr;
}

// A null result means no Bullet constraint: prepareStep records nothing as built and asks again at
// the next step.
std::unique_ptr<btTypedConstraint> Joint::makeConstraint(PhysicsBody&, PhysicsBody*) {
    return nullptr;
}

void Joint::prepareStep(PhysicsSystem& system, float) {
    PhysicsBody* a = body();
    PhysicsBody* b = connectedBody.get();
    btRigidBody* ra = a && a->inWorld() ? a->native() : nullptr;
    btRigidBody* rb = b && b->inWorld() ? b->native() : nullptr;
    if (tiedTo_ && !b) connectedLost_ = true; // its body is gone: the joint breaks
    // The constraint refers to the native bodies it was built with. If either has been replaced or
    // has left the world, it is dropped here, and the code below can build another with the
    // current pair.
    if (constraint_ && (builtA_ != ra || builtB_ != rb || !ra)) release(system);
    if (connectedLost_) return;
    // Waits until both ends are in the world, because the anchor is taken from the poses of that
    // moment.
    if (!anchorResolved_ && ra && (!b || rb)) resolveConnectedAnchor();
    if (constraint_) {
        // Between two kinematic bodies (a puppet holding its pose) there is nothing to solve.
        constraint_->setEnabled(!(a->isKinematic && (!b || b->isKinematic)));
        return;
    }
    // A connected body that is not in the world yet delays the build; going on would tie this body
    // to the world instead.
    if (!ra || (b && !rb)) return;
    constraint_ = makeConstraint(*a, rb ? b : nullptr);
    if (!constraint_) return;
    // Bullet's second argument turns collisions between the linked bodies off, hence the negation.
    system.native()->addConstraint(constraint_.get(), !enableCollision);
    builtA_ = ra;
    builtB_ = rb;
    // Stays null for a joint tied to the world, so an empty connectedBody is not taken for a lost
    // one. release() leaves it set, which lets the loss be noticed after the constraint is gone.
    tiedTo_ = rb;
    // A sleeping body would not respond to the new constraint until something woke it.
    ra->activate(true);
}

void Joint::release(PhysicsSystem& system) {
    // The Bullet world keeps a plain pointer to the constraint, so it must be removed there before
    // reset() frees it.
    if (constraint_) system.native()->removeConstraint(constraint_.get());
    constraint_.reset();
    builtA_ = builtB_ = nullptr;
}

namespace {

// Joint frames that agree with the bodies' poses right now: the frame sits at the anchor with this
// body's axes; the connected side gets the same frame expressed in its own space (or the world's).
void currentFrames(const Joint& j, PhysicsBody& a, PhysicsBody* b, btTransform& inA, btTransform& inB) {
    const SceneObject& ao = a.object();
    // Undoes position and rotation but not scale, since a btTransform frame carries none. An
    // unrotated object at (5, 0, 0) with its world anchor at (7, 0, 0) gives (2, 0, 0).
    glm::vec3 anchorLocal = glm::inverse(ao.rotation()) * (j.worldAnchor() - ao.position());
    inA = btTransform(btQuaternion::getIdentity(), toBt(anchorLocal));
    btTransform world = a.native()->getWorldTransform() * inA;
    inB = b ? b->native()->getWorldTransform().inverse() * world : world;
    if (!j.autoConfigureConnectedAnchor) {
        // A hand-set anchor replaces only the origin and keeps the axes, so the two anchors may
        // start apart and the solver draws them together.
        glm::vec3 c =
            b ? glm::inverse(b->object().rotation()) * (j.worldConnectedAnchor() - b->object().position())
              : j.connectedAnchor;
        inB.setOrigin(toBt(c));
    }
}

// Two bodies: A is this one; with no connected body Bullet wants the single body as B, in world A.
std::unique_ptr<btGeneric6DofSpring2Constraint> sixDof(const Joint& j, PhysicsBody& a, PhysicsBody* b) {
    btTransform inA, inB;
    currentFrames(j, a, b, inA, inB);
    if (b) return std::make_unique<btGeneric6DofSpring2Constraint>(*a.native(), *b->native(), inA, inB);
    return std::make_unique<btGeneric6DofSpring2Constraint>(*a.native(), inA);
}

} // namespace

std::unique_ptr<btTypedConstraint> FixedJoint::makeConstraint(PhysicsBody& a, PhysicsBody* b) {
    auto c = sixDof(*this, a, b);
    // Equal lower and upper limits lock an axis; zero on all six holds the relative pose the
    // frames were built from.
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    c->setAngularLowerLimit(btVector3(0, 0, 0));
    c->setAngularUpperLimit(btVector3(0, 0, 0));
    return c;
}

void SpringJoint::declareSettings(Settings<SpringJoint>& s) {
    declareJointSettings(s);
    s.add("spring", &SpringJoint::spring)
        .add("damper", &SpringJoint::damper)
        .add("minDistance", &SpringJoint::minDistance)
        .add("maxDistance", &SpringJoint::maxDistance)
        .add("tolerance", &SpringJoint::tolerance);
}

float SpringJoint::currentDistance() const {
    return glm::distance(worldAnchor(), worldConnectedAnchor());
}

void SpringJoint::prepareStep(PhysicsSystem& system, float step) {
    Joint::prepareStep(system, step); // settles the connected anchor once
    PhysicsBody* a = body();
    PhysicsBody* b = connectedBody.get();
    if (b && !b->inWorld()) return;
    bool aMoves = a && a->inWorld() && !a->isKinematic;
    bool bMoves = b && !b->isKinematic;
    // Forces do not move a kinematic body, and a missing one stands for the world, so at least one
    // end must be dynamic.
    if (!aMoves && !bMoves) return;
    glm::vec3 pa = worldAnchor(), pb = worldConnectedAnchor();
    glm::vec3 d = pb - pa;
    float dist = glm::length(d);
    float excess;
    // Tolerance only delays the force; the excess still counts from the limit itself. With
    // maxDistance 2 and tolerance 0.1, a distance of 2.05 does nothing and 2.2 gives 0.2. With
    // minDistance 1, a distance of 0.5 gives -0.5, which pushes the ends apart.
    if (dist > maxDistance + tolerance)
        excess = dist - maxDistance;
    else if (dist < minDistance - tolerance)
        excess = dist - minDistance;
    else
        return;
    // Anchors that coincide give no direction, and the division below would blow up.
    if (dist < 1e-6f) return;
    glm::vec3 dir = d / dist;
    glm::vec3 va = a && a->inWorld() ? a->pointVelocity(pa) : glm::vec3(0);
    glm::vec3 vb = b ? b->pointVelocity(pb) : glm::vec3(0);
    // Stretched: pull A toward B, more when they still move apart.
    glm::vec3 f = (spring * excess + damper * glm::dot(vb - va, dir)) * dir;
    // Both ends get the same force in opposite directions; a kinematic end gets none.
    if (aMoves) a->addForceAtPosition(f, pa);
    if (bMoves) b->addForceAtPosition(-f, pb);
}

void ConfigurableJoint::declareSettings(Settings<ConfigurableJoint>& s) {
    std::vector<std::string> motions{"Locked", "Limited", "Free"};
    declareJointSettings(s);
    s.add("linearMotion", &ConfigurableJoint::linearMotion, motions)
        .add("linearLimit", &ConfigurableJoint::linearLimit)
        .add("angularXMotion", &ConfigurableJoint::angularXMotion, motions)
        .add("angularYMotion", &ConfigurableJoint::angularYMotion, motions)
        .add("angularZMotion", &ConfigurableJoint::angularZMotion, motions)
        .add("lowAngularLimit", &ConfigurableJoint::lowAngularLimit)
        .add("highAngularLimit", &ConfigurableJoint::highAngularLimit);
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::makeConstraint(PhysicsBody& a, PhysicsBody* b) {
    auto c = sixDof(*this, a, b);
    // Locked becomes a zero range and a negative limit is raised to zero. A limit of 0.5 allows
    // -0.5 to 0.5 on each axis separately, so the reach is a box, not a ball.
    float l = linearMotion == JointMotion::Limited ? std::max(0.0f, linearLimit) : 0.0f;
    if (linearMotion == JointMotion::Free) {
        c->setLinearLowerLimit(btVector3(1, 1, 1)); // lower above upper: free
        c->setLinearUpperLimit(btVector3(-1, -1, -1));
    } else {
        c->setLinearLowerLimit(btVector3(-l, -l, -l));
        c->setLinearUpperLimit(btVector3(l, l, l));
    }
    btVector3 lo, hi;
    JointMotion motion[3] = {angularXMotion, angularYMotion, angularZMotion};
    for (int i = 0; i < 3; ++i) {
        float low = glm::radians(lowAngularLimit[i]), high = glm::radians(highAngularLimit[i]);
        if (i == 1) { // Bullet's middle axis must stay inside a right angle
            low = std::max(low, glm::radians(-85.0f));
            high = std::min(high, glm::radians(85.0f));
        }
        if (motion[i] == JointMotion::Locked) low = high = 0;
        if (motion[i] == JointMotion::Free) low = 1, high = -1;
        // Limits entered in reverse are put in order, since Bullet would read lower above upper as
        // free: 30 and -30 degrees become -30 to 30. Free keeps its reversed pair 1 and -1 for
        // that very reason.
        lo[i] = std::min(low, motion[i] == JointMotion::Free ? low : high);
        hi[i] = motion[i] == JointMotion::Free ? high : std::max(low, high);
    }
    c->setAngularLowerLimit(lo);
    c->setAngularUpperLimit(hi);
    return c;
}

} // namespace bramble
