// Ray casts, overlaps and the level geometry for navigation.
#include "platform/physics/PhysicsSystemImpl.h"

namespace bramble {

bool PhysicsSystem::colliderBounds(const Collider& c, glm::vec3& min, glm::vec3& max) const {
    auto it = impl_->colliders.find(&c);
    // Fails for a collider that was not added, or whose shape is not built yet because membership
    // has not been resolved since.
    if (it == impl_->colliders.end() || !it->second->shape) return false;
    const ColliderEntry& e = *it->second;
    btVector3 mn, mx;
    // Uses the collider's pose as it is now, which may be ahead of the one Bullet last received.
    e.shape->getAabb(colliderPose(c), mn, mx);
    min = toGlm(mn);
    max = toGlm(mx);
    return true;
}

namespace {

// Turns Bullet's ray hits into RaycastHits in one of two modes: the nearest hit alone, or all of
// them in no set order. Distances stay fractions of the ray until raycast or raycastAll scales
// them.
struct RayCollector : btCollisionWorld::RayResultCallback {
    const PhysicsSystem::Impl& impl;
    LayerMask mask;
    bool triggers;
    bool all;
    btVector3 from, to;
    std::vector<RaycastHit> hits;

    RayCollector(const PhysicsSystem::Impl& i, LayerMask m, bool t, bool a, btVector3 f, btVector3 e)
        : impl(i), mask(m), triggers(t), all(a), from(f), to(e) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A coarse test on whole objects: a body passes if its combined layers touch the mask, and
        // addSingleResult then checks the layer of the collider that was hit.
        if (!(impl.layersOf(o) & mask.bits)) return false;
        // Limited to standalone objects, because readd gives the same no-response flag to bodies
        // without parts.
        if (!triggers && o->getUserIndex() == StandaloneOwner &&
            (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child's index in m_triangleIndex. A body using its lone
        // collider's shape directly has no such info and passes -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.resolve(r.m_collisionObject, child);
        if (!c || !mask.contains(c->object().layer()) || (!triggers && c->isTrigger))
            return m_closestHitFraction;
        RaycastHit h;
        h.distance = r.m_hitFraction; // scaled to metres by the caller
        // Bullet may give the normal in the object's own space; the object's rotation then brings
        // it to world space.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = glm::normalize(toGlm(n));
        h.point = toGlm(from.lerp(to, r.m_hitFraction));
        h.collider = c;
        h.object = &c->object();
        h.body = c->attachedBody();
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction; // keep looking along the whole ray
        }
        // Shortens the ray to this hit, so Bullet reports only nearer ones from now on and the
        // last one stored is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hits.assign(1, h);
        return r.m_hitFraction;
    }
};

} // namespace

std::optional<RaycastHit> PhysicsSystem::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                 float length, LayerMask mask, QueryTriggers triggers) {
    float len = glm::length(direction);
    // Written as !(length > 0) so that a NaN length is turned away too.
    if (len <= 0 || !(length > 0) || mask.bits == 0) return std::nullopt;
    // Colliders added or moved between bodies since the last resolve would otherwise be missed or
    // credited to the wrong body.
    if (impl_->membershipDirty) impl_->resolveMembership();
    // The direction need not be a unit vector: (0, 0, 2) with length 10 ends 10 units away, not
    // 20.
    btVector3 from = toBt(origin), to = toBt(origin + direction / len * length);
    RayCollector cb(*impl_, mask, triggers == QueryTriggers::Collide, false, from, to);
    impl_->dyn.rayTest(from, to, cb);
    if (cb.hits.empty()) return std::nullopt;
    RaycastHit h = cb.hits.front();
    // From fraction to distance: 0.25 of a ray 20 long is 5.
    h.distance *= length;
    return h;
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                  float length, LayerMask mask, QueryTriggers triggers) {
    float len = glm::length(direction);
    if (len <= 0 || !(length > 0) || mask.bits == 0) return {};
    if (impl_->membershipDirty) impl_->resolveMembership();
    btVector3 from = toBt(origin), to = toBt(origin + direction / len * length);
    RayCollector cb(*impl_, mask, triggers == QueryTriggers::Collide, true, from, to);
    impl_->dyn.rayTest(from, to, cb);
    for (auto& h : cb.hits)
        h.distance *= length;
    // Bullet visits objects in no order of distance, so the hits are sorted from near to far here.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return cb.hits;
}

namespace {

// Gathers the colliders that touch a probe object, without duplicates, though Bullet may report
// several points for one of them.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const PhysicsSystem::Impl& impl;
    const btCollisionObject* probe;
    LayerMask mask;
    bool triggers;
    std::vector<Collider*> found;

    OverlapCollector(const PhysicsSystem::Impl& i, const btCollisionObject* p, LayerMask m, bool t)
        : impl(i), probe(p), mask(m), triggers(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && (impl.layersOf(o) & mask.bits);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap: Bullet also reports points that are close but not yet
        // touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the probe's side is looked up before
        // the other object and its child index are taken.
        bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        int child = probeFirst ? index1 : index0;
        Collider* c = impl.resolve(other, child);
        if (!c || !mask.contains(c->object().layer()) || (!triggers && c->isTrigger)) return 0;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

} // namespace

std::vector<Collider*> PhysicsSystem::overlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                    QueryTriggers triggers) {
    if (!(radius > 0) || mask.bits == 0) return {};
    if (impl_->membershipDirty) impl_->resolveMembership();
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest needs just its shape and pose, so it can
    // live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb(*impl_, &probe, mask, triggers == QueryTriggers::Collide);
    impl_->dyn.contactTest(&probe, cb);
    return cb.found;
}

// Navigation input --------------------------------------------------------------------------------

void PhysicsSystem::staticTriangles(LayerMask mask, std::vector<float>& verts, std::vector<int>& tris,
                                    const Scene* onlyScene) const {
    if (impl_->membershipDirty) impl_->resolveMembership();
    for (auto* e : impl_->order) {
        // Keeps only solid colliders that belong to no body. Parts of a body have no standalone
        // object and drop out, so moving things do not end up in the level geometry.
        if (!e->standalone || e->carrier || e->collider->isTrigger || !e->shape) continue;
        const SceneObject& o = e->collider->object();
        if (!mask.contains(o.layer()) || (onlyScene && o.scene() != onlyScene)) continue;
        // Boxes give their faces; round shapes give their bounding box, which is what a walker avoids.
        btVector3 mn, mx;
        btTransform pose = colliderPose(*e->collider);
        glm::vec3 lo, hi;
        if (auto* box = dynamic_cast<btBoxShape*>(e->shape.get())) {
            btVector3 h = box->getHalfExtentsWithMargin();
            lo = -toGlm(h);
            hi = toGlm(h);
        } else {
            // Measured without the pose, which is applied to the corners below; the box thus turns
            // with the collider.
            e->shape->getAabb(btTransform::getIdentity(), mn, mx);
            lo = toGlm(mn);
            hi = toGlm(mx);
        }
        // Callers may pass vectors that already hold geometry. With 24 floats present, this
        // collider's corners start at index 8.
        int base = int(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose low or high for x, y and z: corner 5 is binary 101, so high x,
            // low y, high z. The face table relies on this numbering.
            glm::vec3 local{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            btVector3 w = pose * toBt(local);
            verts.insert(verts.end(), {w.x(), w.y(), w.z()});
        }
        // Counter-clockwise seen from outside, so that tops face up for Recast.
        static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 6}, {0, 6, 2},
                                         {1, 3, 7}, {1, 7, 5}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
        for (auto& f : faces)
            tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
    }
}

} // namespace bramble
