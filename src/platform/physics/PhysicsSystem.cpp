/*
 * Sets up the Bullet world and its solver, tears it down, and passes gravity, solver and layer
 * settings on to what is already in it. The state lives in Impl, whose entry lists the methods
 * here walk. Impl receives a reference to layers_, which is declared after impl_ and so not yet
 * constructed: Impl's constructor may store the reference but not read through it.
 */
#include "platform/physics/PhysicsSystemImpl.h"

namespace bramble {

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(layers_)), world_(world) {
    impl_->dyn.setGravity(btVector3(0, -9.81f, 0));
    impl_->dyn.setForceUpdateAllAabbs(false); // static geometry is refreshed only when it moves
    impl_->dyn.getSolverInfo().m_numIterations = 15;
    impl_->dyn.getDispatchInfo().m_useContinuous = true;
}

// Joints go before bodies, since Bullet's constraints refer to the rigid bodies.
PhysicsSystem::~PhysicsSystem() {
    // Components normally leave first; any still here must stop pointing at the system.
    for (auto* j : std::vector<Joint*>(impl_->joints))
        removeJoint(*j);
    for (auto* e : impl_->order) {
        if (e->standalone) impl_->dyn.removeCollisionObject(e->standalone.get());
        e->collider->system_ = nullptr;
    }
    for (auto* b : impl_->bodyOrder) {
        impl_->dyn.removeRigidBody(b->rigid_.get());
        b->rigid_.reset();
        b->compound_.reset();
        b->system_ = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::of(World& world) {
    return world.system<PhysicsSystem>();
}

btDiscreteDynamicsWorld* PhysicsSystem::native() const {
    return &impl_->dyn;
}
int PhysicsSystem::bodyCount() const {
    return int(impl_->bodyOrder.size());
}
int PhysicsSystem::staticColliderCount() const {
    return int(std::count_if(impl_->order.begin(), impl_->order.end(),
                             [](auto* e) { return e->standalone && !e->carrier; }));
}

glm::vec3 PhysicsSystem::gravity() const {
    return toGlm(impl_->dyn.getGravity());
}
// Bullet's own setter reaches only active bodies, so the loop covers sleeping ones as well.
void PhysicsSystem::setGravity(const glm::vec3& g) {
    impl_->dyn.setGravity(toBt(g));
    for (auto* b : impl_->bodyOrder)
        if (b->useGravity && !b->isKinematic) b->rigid_->setGravity(toBt(g));
}
void PhysicsSystem::setSolverIterations(int n) {
    impl_->dyn.getSolverInfo().m_numIterations = std::max(1, n);
}

// Bullet takes an object's filter group and mask when it is added, so a changed matrix means
// placing things again.
void PhysicsSystem::refreshLayers() {
    for (auto* e : impl_->order)
        if (e->standalone) impl_->placeStandalone(*e);
    for (auto* b : impl_->bodyOrder)
        impl_->readd(*b);
}

} // namespace bramble
