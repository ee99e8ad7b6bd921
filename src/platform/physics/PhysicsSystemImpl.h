#pragma once
// The Bullet side of PhysicsSystem, shared by its parts: membership (PhysicsMembership.cpp), compound
// shapes and body fields (PhysicsCompound.cpp), objects and Bullet in step (PhysicsSync.cpp),
// contacts (PhysicsContacts.cpp) and queries (PhysicsQueries.cpp). Only those files include it.
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace bramble {

enum OwnerKind { StandaloneOwner = 1, BodyOwner = 2 };

// Points closer than this count as touching (Bullet keeps points a little apart as well).
constexpr float kTouchDistance = 0.01f;

// What rebuilds a collider's shape when it changes.
struct ShapeSig {
    glm::vec4 key{0};
    glm::vec3 center{0};
    glm::vec3 scale{1};
    bool trigger = false;
    float friction = 0, bounciness = 0;
    bool operator==(const ShapeSig&) const = default;
};

inline ShapeSig signatureOf(const Collider& c) {
    return {c.shapeKey(), c.center, glm::abs(c.object().lossyScale()), c.isTrigger, c.friction, c.bounciness};
}

// A world transform without scale: the collider's centre, the object's rotation.
inline btTransform colliderPose(const Collider& c) {
    const SceneObject& o = c.object();
    return toBt(o.transformPoint(c.center), o.rotation());
}

// Where a collider's shape sits in its body's frame.
inline btTransform childPose(const Collider& c, const PhysicsBody& b) {
    const SceneObject& bo = b.object();
    glm::quat inv = glm::inverse(bo.rotation());
    glm::vec3 p = inv * (c.object().transformPoint(c.center) - bo.position());
    return toBt(p, inv * c.object().rotation());
}

// Bullet's filter group and mask are signed ints; only the bits matter.
inline int asFilter(uint32_t bits) {
    return static_cast<int>(bits);
}

inline float dampingOf(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

struct ColliderEntry {
    Collider* collider = nullptr;
    uint64_t serial = 0;         // order of joining: orders contact pairs, as addresses vary by run
    PhysicsBody* body = nullptr; // the body whose compound holds it; null when standalone
    int child = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> standalone; // static geometry or a trigger
    PhysicsBody* carrier = nullptr;                // the body a trigger rides on, for contact records
    ShapeSig sig;
    bool haveSig = false;
    uint64_t version = ~0ull;
    int layer = -1;
};

struct BodyEntry {
    PhysicsBody* body = nullptr;
    std::vector<ColliderEntry*> parts; // compound child order
    uint32_t layerUnion = 0;
    // A sweep (continuous detection) stops a fast body just short of what it hits; the touching
    // contact only shows the next step, when the body has already lost its speed. The speed it
    // had when swept is kept for that contact's record.
    glm::vec3 sweptVelocity{0};
    uint64_t sweptStep = 0;
};

// Layers decide which pairs are looked at; besides, two bodies that can't move (static or
// kinematic) need no contacts, unless one is a trigger and the other a kinematic body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject()) return true;
        bool aTrigger = !a->hasContactResponse(), bTrigger = !b->hasContactResponse();
        return (aTrigger && b->isKinematicObject()) || (bTrigger && a->isKinematicObject());
    }
};

struct PhysicsSystem::Impl {
    explicit Impl(PhysicsLayers& l) : layers(l) { dyn.getPairCache()->setOverlapFilterCallback(&pairFilter); }

    PhysicsLayers& layers;
    PairFilter pairFilter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;

    std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
    std::vector<ColliderEntry*> order; // registration order, for stable iteration
    std::unordered_map<const PhysicsBody*, std::unique_ptr<BodyEntry>> bodies;
    std::vector<PhysicsBody*> bodyOrder;
    std::vector<Joint*> joints;
    bool membershipDirty = false;
    uint64_t nextSerial = 1;

    // Two touching colliders by serial, the older first. Ordered by serial, never by address, so
    // that contact hooks run in the same order in every run of a seed.
    struct Pair {
        uint64_t first, second;
        auto operator<=>(const Pair&) const = default;
    };
    std::set<Pair> touching;

    ColliderEntry* resolveEntry(const btCollisionObject* o, int child) const {
        if (!o) return nullptr;
        if (o->getUserIndex() == StandaloneOwner) return static_cast<ColliderEntry*>(o->getUserPointer());
        if (o->getUserIndex() == BodyOwner) {
            auto* b = static_cast<BodyEntry*>(o->getUserPointer());
            if (b->parts.empty()) return nullptr;
            if (child < 0 || child >= int(b->parts.size())) child = 0;
            return b->parts[size_t(child)];
        }
        return nullptr;
    }
    Collider* resolve(const btCollisionObject* o, int child) const {
        ColliderEntry* e = resolveEntry(o, child);
        return e ? e->collider : nullptr;
    }
    uint32_t layersOf(const btCollisionObject* o) const {
        if (o->getUserIndex() == StandaloneOwner)
            return 1u << static_cast<ColliderEntry*>(o->getUserPointer())->layer;
        if (o->getUserIndex() == BodyOwner) return static_cast<BodyEntry*>(o->getUserPointer())->layerUnion;
        return 0;
    }

    // The body a collider belongs to: the nearest enabled body in the world on its object or above.
    static PhysicsBody* owningBody(const Collider& c) {
        if (c.isTrigger) return nullptr;
        PhysicsBody* b = c.attachedBody();
        return b && b->inWorld() ? b : nullptr;
    }

    // Membership (PhysicsMembership.cpp).
    // Builds the shape when new or changed; true when it was (re)built.
    bool ensureShape(ColliderEntry& e);
    void placeStandalone(ColliderEntry& e);
    void dropStandalone(ColliderEntry& e);
    void detach(ColliderEntry& e);
    // Puts one collider where it belongs now: in its body's compound, or on its own.
    void place(ColliderEntry& e);
    void resolveMembership();

    // Compound shapes and body fields (PhysicsCompound.cpp).
    // Re-adds a body to the world with its fields applied (Bullet wants this for flag changes).
    void readd(PhysicsBody& b);
    void rebuildCompound(PhysicsBody& b);
    bool fieldsChanged(const PhysicsBody& b) const;

    // Objects and Bullet (PhysicsSync.cpp).
    // Objects to Bullet: moved colliders, changed shapes and fields, kinematic targets, teleports.
    // stepFollows: a step comes next and refreshes the awake bodies' bounds itself.
    void syncIn(bool stepFollows);
    // Bullet to objects: dynamic bodies move their objects; triggers riding on them follow.
    void syncOut();

    // Contacts (PhysicsContacts.cpp).
    glm::vec3 velocityOf(const Collider* c) const;
    // Bodies that a sweep caught this step: their points are still apart but pushed on.
    void noteSweptBodies();
    void deliverContacts(World& world);
    uint64_t stepCount = 0;
};

} // namespace bramble
