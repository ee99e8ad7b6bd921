// Objects to Bullet before a step, Bullet to objects after it.
#include "platform/physics/PhysicsSystemImpl.h"

namespace bramble {

// Objects to Bullet: moved colliders, changed shapes and fields, kinematic targets, teleports.
// Before a step, an awake body's bounds are left to the step, which updates them anyway.
void PhysicsSystem::Impl::syncIn(bool stepFollows) {
    if (membershipDirty) resolveMembership();
    for (auto* e : order) {
        uint64_t v = e->collider->object().transformVersion();
        if (v == e->version && e->layer == (e->standalone ? e->collider->object().layer() : e->layer)) {
            // Unmoved; shape fields may still change.
            if (ensureShape(*e)) {
                if (e->body)
                    e->body->shapesDirty_ = true;
                else
                    placeStandalone(*e);
            }
            continue;
        }
        e->version = v;
        PhysicsBody* before = e->body;
        place(*e);
        if (e->standalone && e->body == nullptr && before == nullptr) {
            e->standalone->setWorldTransform(colliderPose(*e->collider));
            dyn.updateSingleAabb(e->standalone.get());
        } else if (e->body && !e->body->shapesDirty_ && &e->collider->object() != &e->body->object() &&
                   e->body->rigid_->getCollisionShape() == e->body->compound_.get()) {
            e->body->compound_->updateChildTransform(e->child, childPose(*e->collider, *e->body), true);
        }
    }
    for (auto* b : bodyOrder) {
        if (b->shapesDirty_)
            rebuildCompound(*b);
        else if (fieldsChanged(*b))
            readd(*b);
        btRigidBody* r = b->rigid_.get();
        uint64_t v = b->object().transformVersion();
        if (v != b->syncedVersion_) {
            btTransform t = toBt(b->object().position(), b->object().rotation());
            r->setWorldTransform(t);
            if (!b->isKinematic) {
                r->setInterpolationWorldTransform(t);
                r->activate(true);
            }
            if (!stepFollows || !r->isActive()) dyn.updateSingleAabb(r);
            b->syncedVersion_ = v;
        }
        b->preStepVelocity_ = toGlm(r->getLinearVelocity());
    }
}

// Bullet to objects: dynamic bodies move their objects; triggers riding on them follow.
void PhysicsSystem::Impl::syncOut() {
    for (auto* b : bodyOrder) {
        btRigidBody* r = b->rigid_.get();
        if (b->isKinematic || !r->isActive()) continue;
        const btTransform& t = r->getWorldTransform();
        b->object().setPositionAndRotation(toGlm(t.getOrigin()), toGlm(t.getRotation()));
    }
    for (auto* b : bodyOrder)
        b->syncedVersion_ = b->object().transformVersion();
    for (auto* e : order) {
        uint64_t v = e->collider->object().transformVersion();
        if (v == e->version) continue;
        if (e->body)
            e->version = v; // moved with its body
        else if (e->carrier && e->standalone) {
            e->version = v;
            e->standalone->setWorldTransform(colliderPose(*e->collider));
            dyn.updateSingleAabb(e->standalone.get());
        }
    }
}

void PhysicsSystem::syncTransforms() {
    impl_->syncIn(false);
    impl_->syncOut();
}

void PhysicsSystem::simulate(float step) {
    if (step <= 0) return;
    impl_->syncIn(true);
    for (auto* j : std::vector<Joint*>(impl_->joints))
        j->prepareStep(*this, step);
    ++impl_->stepCount;
    impl_->dyn.stepSimulation(step, 0);
    impl_->syncOut();
    impl_->deliverContacts(world_);
}

} // namespace bramble
