#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace bramble {

namespace {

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

ShapeSig signatureOf(const Collider& c) {
    return {c.shapeKey(), c.center, glm::abs(c.object().lossyScale()), c.isTrigger, c.friction, c.bounciness};
}

// A world transform without scale: the collider's centre, the object's rotation.
btTransform colliderPose(const Collider& c) {
    const SceneObject& o = c.object();
    return toBt(o.transformPoint(c.center), o.rotation());
}

// Where a collider's shape sits in its body's frame.
btTransform childPose(const Collider& c, const PhysicsBody& b) {
    const SceneObject& bo = b.object();
    glm::quat inv = glm::inverse(bo.rotation());
    glm::vec3 p = inv * (c.object().transformPoint(c.center) - bo.position());
    return toBt(p, inv * c.object().rotation());
}

// Bullet's filter group and mask are signed ints; only the bits matter.
int asFilter(uint32_t bits) {
    return static_cast<int>(bits);
}

float dampingOf(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

} // namespace

struct ColliderEntry {
    Collider* collider = nullptr;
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

    using Pair = std::pair<const Collider*, const Collider*>;
    std::set<Pair> touching;

    Collider* resolve(const btCollisionObject* o, int child) const {
        if (!o) return nullptr;
        if (o->getUserIndex() == StandaloneOwner)
            return static_cast<ColliderEntry*>(o->getUserPointer())->collider;
        if (o->getUserIndex() == BodyOwner) {
            auto* b = static_cast<BodyEntry*>(o->getUserPointer());
            if (b->parts.empty()) return nullptr;
            if (child < 0 || child >= int(b->parts.size())) child = 0;
            return b->parts[size_t(child)]->collider;
        }
        return nullptr;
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

    // Builds the shape when new or changed; true when it was (re)built.
    bool ensureShape(ColliderEntry& e) {
        ShapeSig sig = signatureOf(*e.collider);
        if (e.shape && e.haveSig && sig == e.sig) return false;
        e.sig = sig;
        e.haveSig = true;
        e.shape = e.collider->makeShape(sig.scale);
        return true;
    }

    void placeStandalone(ColliderEntry& e) {
        Collider& c = *e.collider;
        if (!e.standalone) {
            e.standalone = std::make_unique<btCollisionObject>();
            e.standalone->setUserIndex(StandaloneOwner);
            e.standalone->setUserPointer(&e);
        } else {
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
        e.carrier = c.isTrigger ? c.attachedBody() : nullptr;
        dyn.addCollisionObject(e.standalone.get(), asFilter(1u << e.layer),
                               asFilter(layers.collisionMask(e.layer)));
    }

    void dropStandalone(ColliderEntry& e) {
        if (!e.standalone) return;
        dyn.removeCollisionObject(e.standalone.get());
        e.standalone.reset();
    }

    void detach(ColliderEntry& e) {
        if (!e.body) return;
        std::erase(bodies.at(e.body)->parts, &e);
        e.body->shapesDirty_ = true;
        e.body = nullptr;
        e.child = -1;
    }

    // Puts one collider where it belongs now: in its body's compound, or on its own.
    void place(ColliderEntry& e) {
        PhysicsBody* want = owningBody(*e.collider);
        bool rebuilt = ensureShape(e);
        if (want) {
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

    void resolveMembership() {
        membershipDirty = false;
        for (auto* e : order)
            place(*e);
        for (auto* b : bodyOrder)
            if (b->shapesDirty_) rebuildCompound(*b);
    }

    // Re-adds a body to the world with its fields applied (Bullet wants this for flag changes).
    void readd(PhysicsBody& b) {
        btRigidBody* r = b.rigid_.get();
        auto& entry = *bodies.at(&b);
        dyn.removeRigidBody(r);
        bool empty = entry.parts.empty();
        if (b.isKinematic) {
            r->setMassProps(0, btVector3(0, 0, 0));
        } else {
            float m = std::max(b.mass, 1e-4f);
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
            float thin =
                std::max(0.005f, half.minAxis() == 0 ? half.x() : std::min({half.x(), half.y(), half.z()}));
            r->setCcdMotionThreshold(thin * 0.5f);
            r->setCcdSweptSphereRadius(thin * 0.8f);
        } else {
            r->setCcdMotionThreshold(0);
        }
        r->updateInertiaTensor();
        int layer = b.object().layer();
        entry.layerUnion |= 1u << layer;
        dyn.addRigidBody(r, asFilter(1u << layer), asFilter(layers.collisionMask(layer)));
        if (!b.useGravity) r->setGravity(btVector3(0, 0, 0));
        b.applied_ = {b.mass,        b.drag,        b.angularDrag,
                      b.useGravity,  b.isKinematic, b.continuousDetection,
                      b.constraints, layer};
    }

    void rebuildCompound(PhysicsBody& b) {
        auto& entry = *bodies.at(&b);
        auto compound = std::make_unique<btCompoundShape>(true, int(entry.parts.size()));
        entry.layerUnion = 1u << b.object().layer();
        for (size_t i = 0; i < entry.parts.size(); ++i) {
            ColliderEntry& part = *entry.parts[i];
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

    bool fieldsChanged(const PhysicsBody& b) const {
        const auto& a = b.applied_;
        return a.mass != b.mass || a.drag != b.drag || a.angularDrag != b.angularDrag ||
               a.useGravity != b.useGravity || a.isKinematic != b.isKinematic ||
               a.ccd != b.continuousDetection || a.constraints != b.constraints ||
               a.layer != b.object().layer();
    }

    // Objects to Bullet: moved colliders, changed shapes and fields, kinematic targets, teleports.
    void syncIn() {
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
                dyn.updateSingleAabb(r);
                b->syncedVersion_ = v;
            }
            b->preStepVelocity_ = toGlm(r->getLinearVelocity());
        }
    }

    // Bullet to objects: dynamic bodies move their objects; triggers riding on them follow.
    void syncOut() {
        for (auto* b : bodyOrder) {
            btRigidBody* r = b->rigid_.get();
            if (b->isKinematic || !r->isActive()) continue;
            const btTransform& t = r->getWorldTransform();
            b->object().setPosition(toGlm(t.getOrigin()));
            b->object().setRotation(toGlm(t.getRotation()));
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

    glm::vec3 velocityOf(const Collider* c) const {
        auto it = colliders.find(c);
        if (it == colliders.end()) return glm::vec3(0);
        const ColliderEntry& e = *it->second;
        PhysicsBody* b = e.body ? e.body : e.carrier;
        if (!b) return glm::vec3(0);
        const BodyEntry& be = *bodies.at(b);
        return be.sweptStep + 1 == stepCount ? be.sweptVelocity : b->preStepVelocity_;
    }

    // Bodies that a sweep caught this step: their points are still apart but pushed on.
    void noteSweptBodies() {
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
    uint64_t stepCount = 0;

    void deliverContacts(World& world);
};

// Contacts ----------------------------------------------------------------------------------------

void PhysicsSystem::Impl::deliverContacts(World& world) {
    struct Found {
        std::vector<ContactPoint> pointsOnFirst; // as the first collider of the pair sees them
    };
    std::map<Pair, Found> now;
    int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& pt = pm->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            const Collider* a = resolve(pm->getBody0(), pt.m_index0);
            const Collider* b = resolve(pm->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet's normal points out of body 1 toward body 0.
            glm::vec3 n = toGlm(pt.m_normalWorldOnB);
            glm::vec3 p = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
            if (b < a) {
                std::swap(a, b);
                n = -n;
            }
            now[{a, b}].pointsOnFirst.push_back({p, n, pt.getDistance()});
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
        auto* a = const_cast<Collider*>(pair.first);
        auto* b = const_cast<Collider*>(pair.second);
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

// The system -------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(layers_)), world_(world) {
    impl_->dyn.setGravity(btVector3(0, -9.81f, 0));
    impl_->dyn.setForceUpdateAllAabbs(false); // static geometry is refreshed only when it moves
    impl_->dyn.getSolverInfo().m_numIterations = 15;
    impl_->dyn.getDispatchInfo().m_useContinuous = true;
}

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
void PhysicsSystem::setGravity(const glm::vec3& g) {
    impl_->dyn.setGravity(toBt(g));
    for (auto* b : impl_->bodyOrder)
        if (b->useGravity && !b->isKinematic) b->rigid_->setGravity(toBt(g));
}
void PhysicsSystem::setSolverIterations(int n) {
    impl_->dyn.getSolverInfo().m_numIterations = std::max(1, n);
}

void PhysicsSystem::refreshLayers() {
    for (auto* e : impl_->order)
        if (e->standalone) impl_->placeStandalone(*e);
    for (auto* b : impl_->bodyOrder)
        impl_->readd(*b);
}

void PhysicsSystem::addCollider(Collider& c) {
    if (impl_->colliders.count(&c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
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
    std::erase_if(impl_->touching, [&](auto& p) { return p.first == &c || p.second == &c; });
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
    btRigidBody::btRigidBodyConstructionInfo info(std::max(b.mass, 1e-4f), nullptr, &impl_->emptyShape);
    b.rigid_ = std::make_unique<btRigidBody>(info);
    b.rigid_->setUserIndex(BodyOwner);
    b.rigid_->setUserPointer(e.get());
    b.rigid_->setWorldTransform(toBt(b.object().position(), b.object().rotation()));
    b.rigid_->setInterpolationWorldTransform(b.rigid_->getWorldTransform());
    b.rigid_->setLinearVelocity(toBt(b.pendingVelocity_));
    b.rigid_->setAngularVelocity(toBt(b.pendingAngular_));
    b.syncedVersion_ = b.object().transformVersion();
    b.shapesDirty_ = true;
    impl_->dyn.addRigidBody(b.rigid_.get(), asFilter(1u << b.object().layer()),
                            asFilter(layers_.collisionMask(b.object().layer())));
    impl_->bodyOrder.push_back(&b);
    impl_->bodies[&b] = std::move(e);
    impl_->membershipDirty = true;
}

void PhysicsSystem::removeBody(PhysicsBody& b) {
    auto it = impl_->bodies.find(&b);
    if (it == impl_->bodies.end()) return;
    for (auto* j : impl_->joints)
        if (j->joins(b.rigid_.get())) j->release(*this);
    for (auto* part : it->second->parts) {
        part->body = nullptr;
        part->child = -1;
        part->version = ~0ull;
    }
    for (auto* e : impl_->order)
        if (e->carrier == &b) e->carrier = nullptr;
    b.pendingVelocity_ = toGlm(b.rigid_->getLinearVelocity());
    b.pendingAngular_ = toGlm(b.rigid_->getAngularVelocity());
    impl_->dyn.removeRigidBody(b.rigid_.get());
    b.rigid_.reset();
    b.compound_.reset();
    b.system_ = nullptr;
    std::erase(impl_->bodyOrder, &b);
    impl_->bodies.erase(it);
    impl_->membershipDirty = true;
}

void PhysicsSystem::bodyChanged(PhysicsBody& b) {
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

bool PhysicsSystem::colliderBounds(const Collider& c, glm::vec3& min, glm::vec3& max) const {
    auto it = impl_->colliders.find(&c);
    if (it == impl_->colliders.end() || !it->second->shape) return false;
    const ColliderEntry& e = *it->second;
    btVector3 mn, mx;
    e.shape->getAabb(colliderPose(c), mn, mx);
    min = toGlm(mn);
    max = toGlm(mx);
    return true;
}

void PhysicsSystem::syncTransforms() {
    impl_->syncIn();
    impl_->syncOut();
}

void PhysicsSystem::simulate(float step) {
    if (step <= 0) return;
    impl_->syncIn();
    for (auto* j : std::vector<Joint*>(impl_->joints))
        j->prepareStep(*this, step);
    ++impl_->stepCount;
    impl_->dyn.stepSimulation(step, 0);
    impl_->syncOut();
    impl_->deliverContacts(world_);
}

// Queries -----------------------------------------------------------------------------------------

namespace {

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
        if (!(impl.layersOf(o) & mask.bits)) return false;
        if (!triggers && o->getUserIndex() == StandaloneOwner &&
            (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.resolve(r.m_collisionObject, child);
        if (!c || !mask.contains(c->object().layer()) || (!triggers && c->isTrigger))
            return m_closestHitFraction;
        RaycastHit h;
        h.distance = r.m_hitFraction; // scaled to metres by the caller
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
    if (len <= 0 || !(length > 0) || mask.bits == 0) return std::nullopt;
    if (impl_->membershipDirty) impl_->resolveMembership();
    btVector3 from = toBt(origin), to = toBt(origin + direction / len * length);
    RayCollector cb(*impl_, mask, triggers == QueryTriggers::Collide, false, from, to);
    impl_->dyn.rayTest(from, to, cb);
    if (cb.hits.empty()) return std::nullopt;
    RaycastHit h = cb.hits.front();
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
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return cb.hits;
}

namespace {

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
        if (cp.getDistance() > 0) return 0;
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
            e->shape->getAabb(btTransform::getIdentity(), mn, mx);
            lo = toGlm(mn);
            hi = toGlm(mx);
        }
        int base = int(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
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
