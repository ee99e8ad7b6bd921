// Which colliders and bodies are in the world, and where each collider belongs.
#include "platform/physics/PhysicsSystemImpl.h"

namespace bramble {

// Builds the shape when new or changed; true when it was (re)built.
bool PhysicsSystem::Impl::ensureShape(ColliderEntry& e) {
    ShapeSig sig = signatureOf(*e.collider);
    // True means the old shape has been replaced. Bullet holds bare pointers to shapes, so place()
    // must follow with placeStandalone or mark the body dirty.
    if (e.shape && e.haveSig && sig == e.sig) return false;
    e.sig = sig;
    e.haveSig = true;
    e.shape = e.collider->makeShape(sig.scale);
    return true;
}

void PhysicsSystem::Impl::placeStandalone(ColliderEntry& e) {
    Collider& c = *e.collider;
    if (!e.standalone) {
        e.standalone = std::make_unique<btCollisionObject>();
        e.standalone->setUserIndex(StandaloneOwner);
        e.standalone->setUserPointer(&e);
    } else {
        // Taken out and added again because Bullet reads the filter bits on insertion; a new layer
        // would have no effect otherwise.
        dyn.removeCollisionObject(e.standalone.get());
    }
    e.standalone->setCollisionShape(e.shape.get());
    e.standalone->setWorldTransform(colliderPose(c));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.standalone->setCollisionFlags(flags);
    // Never "awake": Bullet then skips its pairs with sleeping bodies.
    e.standalone->forceActivationState(ISLAND_SLEEPING);
    e.standalone->setFriction(c.friction);
    e.standalone->setRestitution(c.bounciness);
    e.layer = c.object().layer();
    // A trigger attached to a body stays outside its compound but remembers the body, so that
    // velocityOf can report its motion. Solid standalone colliders have no carrier.
    e.carrier = c.isTrigger ? c.attachedBody() : nullptr;
    dyn.addCollisionObject(e.standalone.get(), asFilter(1u << e.layer),
                           asFilter(layers.collisionMask(e.layer)));
}

void PhysicsSystem::Impl::dropStandalone(ColliderEntry& e) {
    if (!e.standalone) return;
    dyn.removeCollisionObject(e.standalone.get());
    e.standalone.reset();
}

void PhysicsSystem::Impl::detach(ColliderEntry& e) {
    // Does nothing for a collider without a body, so callers need not check. The body is only
    // marked here; its compound is rebuilt in resolveMembership.
    if (!e.body) return;
    std::erase(bodies.at(e.body)->parts, &e);
    e.body->shapesDirty_ = true;
    e.body = nullptr;
    e.child = -1;
}

// Puts one collider where it belongs now: in its body's compound, or on its own.
void PhysicsSystem::Impl::place(ColliderEntry& e) {
    PhysicsBody* want = owningBody(*e.collider);
    bool rebuilt = ensureShape(e);
    if (want) {
        // A collider is either a part of one body or a standalone object. Both old ties are cut
        // before it joins the new body, or it would collide twice.
        if (e.body != want) {
            detach(e);
            dropStandalone(e);
            e.body = want;
            bodies.at(want)->parts.push_back(&e);
            want->shapesDirty_ = true;
        } else if (rebuilt) {
            want->shapesDirty_ = true;
        }
        return;
    }
    detach(e);
    if (!e.standalone || rebuilt || e.layer != e.collider->object().layer()) placeStandalone(e);
}

void PhysicsSystem::Impl::resolveMembership() {
    membershipDirty = false;
    for (auto* e : order)
        place(*e);
    // Compounds wait until every collider is placed, so a body that gained or lost several parts
    // is rebuilt once and with its final list.
    for (auto* b : bodyOrder)
        if (b->shapesDirty_) rebuildCompound(*b);
}

void PhysicsSystem::addCollider(Collider& c) {
    if (impl_->colliders.count(&c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->serial = impl_->nextSerial++;
    c.system_ = this;
    impl_->order.push_back(e.get());
    impl_->colliders[&c] = std::move(e);
    impl_->membershipDirty = true;
}

void PhysicsSystem::removeCollider(Collider& c) {
    auto it = impl_->colliders.find(&c);
    if (it == impl_->colliders.end()) return;
    ColliderEntry& e = *it->second;
    impl_->dropStandalone(e);
    impl_->detach(e);
    std::erase_if(impl_->touching, [&](auto& p) { return p.first == e.serial || p.second == e.serial; });
    std::erase(impl_->order, &e);
    c.system_ = nullptr;
    impl_->colliders.erase(it);
    impl_->membershipDirty = true;
}

void PhysicsSystem::addBody(PhysicsBody& b) {
    if (impl_->bodies.count(&b)) return;
    auto e = std::make_unique<BodyEntry>();
    e->body = &b;
    b.system_ = this;
    b.compound_ = std::make_unique<btCompoundShape>();
    // The body starts with the empty shape and placeholder inertia; shapesDirty_ below makes
    // rebuildCompound supply the real ones.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(b.mass, 1e-4f), nullptr, &impl_->emptyShape);
    b.rigid_ = std::make_unique<btRigidBody>(info);
    b.rigid_->setUserIndex(BodyOwner);
    b.rigid_->setUserPointer(e.get());
    b.rigid_->setWorldTransform(toBt(b.object().position(), b.object().rotation()));
    b.rigid_->setInterpolationWorldTransform(b.rigid_->getWorldTransform());
    // removeBody saves the velocities in these fields, so a body that leaves and returns keeps
    // moving.
    b.rigid_->setLinearVelocity(toBt(b.pendingVelocity_));
    b.rigid_->setAngularVelocity(toBt(b.pendingAngular_));
    b.syncedVersion_ = b.object().transformVersion();
    b.shapesDirty_ = true;
    // Added at once, before its shape is known, because readd begins by removing the body from the
    // world.
    impl_->dyn.addRigidBody(b.rigid_.get(), asFilter(1u << b.object().layer()),
                            asFilter(layers_.collisionMask(b.object().layer())));
    impl_->bodyOrder.push_back(&b);
    impl_->bodies[&b] = std::move(e);
    impl_->membershipDirty = true;
}

void PhysicsSystem::removeBody(PhysicsBody& b) {
    auto it = impl_->bodies.find(&b);
    if (it == impl_->bodies.end()) return;
    // Joints let go while rigid_ still exists, since joins() is asked about it and a constraint
    // must not outlive its body.
    for (auto* j : impl_->joints)
        if (j->joins(b.rigid_.get())) j->release(*this);
    // Cleared by hand instead of with detach(), which would erase from the very list this loop
    // walks. The next resolveMembership finds each part a new place.
    for (auto* part : it->second->parts) {
        part->body = nullptr;
        part->child = -1;
        part->version = ~0ull;
    }
    for (auto* e : impl_->order)
        if (e->carrier == &b) e->carrier = nullptr;
    b.pendingVelocity_ = toGlm(b.rigid_->getLinearVelocity());
    b.pendingAngular_ = toGlm(b.rigid_->getAngularVelocity());
    // The world keeps a bare pointer, so the body leaves it before being freed.
    impl_->dyn.removeRigidBody(b.rigid_.get());
    b.rigid_.reset();
    b.compound_.reset();
    b.system_ = nullptr;
    std::erase(impl_->bodyOrder, &b);
    impl_->bodies.erase(it);
    impl_->membershipDirty = true;
}

void PhysicsSystem::bodyChanged(PhysicsBody& b) {
    // Settles pending colliders first, so that readd derives inertia and sweep size from the
    // current shape.
    if (impl_->membershipDirty) impl_->resolveMembership();
    if (impl_->bodies.count(&b)) impl_->readd(b);
}

void PhysicsSystem::addJoint(Joint& j) {
    if (std::find(impl_->joints.begin(), impl_->joints.end(), &j) == impl_->joints.end())
        impl_->joints.push_back(&j);
}

void PhysicsSystem::removeJoint(Joint& j) {
    j.release(*this);
    std::erase(impl_->joints, &j);
}

} // namespace bramble
