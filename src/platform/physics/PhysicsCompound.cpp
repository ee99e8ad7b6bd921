// A body's compound of its colliders' shapes, and its fields applied to Bullet.
#include "platform/physics/PhysicsSystemImpl.h"

namespace bramble {

// Re-adds a body to the world with its fields applied (Bullet wants this for flag changes).
void PhysicsSystem::Impl::readd(PhysicsBody& b) {
    // Works on a body already in the world and follows a fixed order: out, mass, flags,
    // shape-derived values, then in again. bodies.at throws for a body that was not added first.
    btRigidBody* r = b.rigid_.get();
    auto& entry = *bodies.at(&b);
    dyn.removeRigidBody(r);
    bool empty = entry.parts.empty();
    if (b.isKinematic) {
        // Mass 0 makes Bullet mark the body static. That is why the flags are fetched after this
        // call: the static mark is cleared below before the kinematic one goes on.
        r->setMassProps(0, btVector3(0, 0, 0));
    } else {
        // The floor keeps a dynamic body's mass above 0, which Bullet would take to mean static.
        float m = std::max(b.mass, 1e-4f);
        // With no parts there is no shape to derive inertia from, so a tenth of the mass stands on
        // each axis: mass 2 gives 0.2.
        btVector3 inertia(m * 0.1f, m * 0.1f, m * 0.1f);
        if (!empty) r->getCollisionShape()->calculateLocalInertia(m, inertia);
        r->setMassProps(m, inertia);
    }
    int flags = r->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (empty) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->setCollisionFlags(flags);
    if (b.isKinematic)
        r->forceActivationState(DISABLE_DEACTIVATION);
    else if (r->getActivationState() == DISABLE_DEACTIVATION)
        r->forceActivationState(ACTIVE_TAG);
    r->activate(true);
    r->setDamping(dampingOf(b.drag), dampingOf(b.angularDrag));
    r->setFlags(b.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    int c = b.constraints;
    r->setLinearFactor(
        btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    r->setAngularFactor(
        btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    if (b.continuousDetection && !empty) {
        // Sweep a sphere a little smaller than the body's thinnest half-extent.
        btVector3 mn, mx;
        r->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * 0.5f;
        // Both branches give the smallest half-extent, at least 0.005. Half-extents of 0.2, 0.1
        // and 0.3 give thin 0.1, so a threshold of 0.05 and a sphere of radius 0.08.
        float thin =
            std::max(0.005f, half.minAxis() == 0 ? half.x() : std::min({half.x(), half.y(), half.z()}));
        r->setCcdMotionThreshold(thin * 0.5f);
        r->setCcdSweptSphereRadius(thin * 0.8f);
    } else {
        // A threshold of 0 turns Bullet's sweep off for this body.
        r->setCcdMotionThreshold(0);
    }
    // setMassProps changed only the local inertia; this derives the world-space one from it and
    // the current rotation.
    r->updateInertiaTensor();
    int layer = b.object().layer();
    entry.layerUnion |= 1u << layer;
    dyn.addRigidBody(r, asFilter(1u << layer), asFilter(layers.collisionMask(layer)));
    // Bullet skipped setting gravity on insertion because of the flag above, so an earlier value
    // would otherwise stay in force.
    if (!b.useGravity) r->setGravity(btVector3(0, 0, 0));
    // Snapshot that fieldsChanged compares with, filled by member order.
    b.applied_ = {b.mass,        b.drag, b.angularDrag, b.useGravity, b.isKinematic, b.continuousDetection,
                  b.constraints, layer};
}

void PhysicsSystem::Impl::rebuildCompound(PhysicsBody& b) {
    auto& entry = *bodies.at(&b);
    auto compound = std::make_unique<btCompoundShape>(true, int(entry.parts.size()));
    entry.layerUnion = 1u << b.object().layer();
    for (size_t i = 0; i < entry.parts.size(); ++i) {
        ColliderEntry& part = *entry.parts[i];
        // Bullet names a compound's child by its index in hits and contacts, so this must equal
        // the position in entry.parts.
        part.child = int(i);
        compound->addChildShape(childPose(*part.collider, b), part.shape.get());
        entry.layerUnion |= 1u << part.collider->object().layer();
    }
    // Bullet sweeps only convex bodies, so a lone centred collider is used as it is, not in a compound:
    // that keeps continuous detection for seeds.
    btCollisionShape* shape = compound.get();
    if (entry.parts.empty())
        shape = &emptyShape;
    else if (entry.parts.size() == 1 && &entry.parts[0]->collider->object() == &b.object() &&
             entry.parts[0]->collider->center == glm::vec3(0))
        shape = entry.parts[0]->shape.get();
    // The body gets its new shape before the old compound is freed by the move below.
    b.rigid_->setCollisionShape(shape);
    b.compound_ = std::move(compound);
    if (!entry.parts.empty()) {
        // One friction and bounce per body: its first collider's.
        b.rigid_->setFriction(entry.parts.front()->collider->friction);
        b.rigid_->setRestitution(entry.parts.front()->collider->bounciness);
    }
    b.shapesDirty_ = false;
    readd(b);
}

bool PhysicsSystem::Impl::fieldsChanged(const PhysicsBody& b) const {
    const auto& a = b.applied_;
    return a.mass != b.mass || a.drag != b.drag || a.angularDrag != b.angularDrag ||
           a.useGravity != b.useGravity || a.isKinematic != b.isKinematic || a.ccd != b.continuousDetection ||
           a.constraints != b.constraints || a.layer != b.object().layer();
}

} // namespace bramble
