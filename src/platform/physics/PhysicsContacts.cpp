// New touching pairs after a step, delivered to the components of both objects.
#include "platform/physics/PhysicsSystemImpl.h"

namespace bramble {

glm::vec3 PhysicsSystem::Impl::velocityOf(const Collider* c) const {
    auto it = colliders.find(c);
    if (it == colliders.end()) return glm::vec3(0);
    const ColliderEntry& e = *it->second;
    PhysicsBody* b = e.body ? e.body : e.carrier;
    if (!b) return glm::vec3(0);
    const BodyEntry& be = *bodies.at(b);
    return be.sweptStep + 1 == stepCount ? be.sweptVelocity : b->preStepVelocity_;
}

// Bodies that a sweep caught this step: their points are still apart but pushed on.
void PhysicsSystem::Impl::noteSweptBodies() {
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& pt = pm->getContactPoint(k);
            if (pt.getDistance() <= kTouchDistance || pt.m_appliedImpulse <= 0) continue;
            for (const btCollisionObject* o : {pm->getBody0(), pm->getBody1()}) {
                if (o->getUserIndex() != BodyOwner) continue;
                auto* be = static_cast<BodyEntry*>(o->getUserPointer());
                if (be->body->continuousDetection && be->sweptStep != stepCount) {
                    be->sweptVelocity = be->body->preStepVelocity_;
                    be->sweptStep = stepCount;
                }
            }
        }
    }
}

void PhysicsSystem::Impl::deliverContacts(World& world) {
    struct Found {
        Collider* first = nullptr;
        Collider* second = nullptr;
        std::vector<ContactPoint> pointsOnFirst; // as the first collider of the pair sees them
    };
    std::map<Pair, Found> now;
    int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& pt = pm->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            const ColliderEntry* a = resolveEntry(pm->getBody0(), pt.m_index0);
            const ColliderEntry* b = resolveEntry(pm->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet's normal points out of body 1 toward body 0.
            glm::vec3 n = toGlm(pt.m_normalWorldOnB);
            glm::vec3 p = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
            if (b->serial < a->serial) {
                std::swap(a, b);
                n = -n;
            }
            Found& f = now[{a->serial, b->serial}];
            f.first = a->collider;
            f.second = b->collider;
            f.pointsOnFirst.push_back({p, n, pt.getDistance()});
        }
    }
    struct Pending {
        Handle<Collider> a, b;
        std::vector<ContactPoint> points;
        glm::vec3 va, vb;
    };
    std::vector<Pending> fresh;
    std::set<Pair> next;
    for (auto& [pair, found] : now) {
        next.insert(pair);
        if (touching.count(pair)) continue;
        Collider* a = found.first;
        Collider* b = found.second;
        fresh.push_back({a->handle<Collider>(), b->handle<Collider>(), found.pointsOnFirst, velocityOf(a),
                         velocityOf(b)});
    }
    touching = std::move(next);
    noteSweptBodies();
    // Hooks may destroy or switch off anything: a pair still live when its turn comes reaches both
    // sides, even if the first side's hook switches off or destroys either (a trap that lets later
    // seeds through still stops the seed that struck it). Destruction waits for the frame's end.
    for (auto& f : fresh) {
        Collider* first = f.a.get();
        Collider* second = f.b.get();
        if (!first || !second || !first->activeAndEnabled() || !second->activeAndEnabled()) continue;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? f.a.get() : f.b.get();
            Collider* other = side == 0 ? f.b.get() : f.a.get();
            if (!self || !other) break;
            Contact c;
            c.thisCollider = self;
            c.collider = other;
            c.otherObject = &other->ownerObject();
            c.otherBody = other->attachedBody();
            c.trigger = self->isTrigger || other->isTrigger;
            c.points = f.points;
            if (side == 1)
                for (auto& p : c.points)
                    p.normal = -p.normal;
            c.relativeVelocity = side == 0 ? f.vb - f.va : f.va - f.vb;
            world.deliverContact(self->ownerObject(), c);
        }
    }
}

} // namespace bramble
