#pragma once
#include "platform/core/Values.h"
#include "platform/core/WorldSystem.h"
#include "platform/physics/PhysicsLayers.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <vector>

class btDiscreteDynamicsWorld;

namespace bramble {

class Collider;
class Joint;
class PhysicsBody;
class SceneObject;
class World;

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr; // the collider's own object
    PhysicsBody* body = nullptr;   // the body the collider belongs to, if any
};

enum class QueryTriggers { Ignore, Collide };

// One Bullet world per World. simulate() is one fixed step: kinematic bodies and moved colliders
// follow their objects, Bullet steps, dynamic bodies move their objects, then new contacts go to the
// components of both objects. Queries see the world as of the last step plus any collider that
// joined since. installPhysics() adds it when PlatformOptions::physics is set.
class PhysicsSystem : public WorldSystem {
  public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    static PhysicsSystem* of(World& world);

    PhysicsLayers& layers() { return layers_; }
    const PhysicsLayers& layers() const { return layers_; }
    // Re-applies the collision matrix to everything in the world (after editing layers()).
    void refreshLayers();

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);
    void setSolverIterations(int n);

    void simulate(float step) override;
    // Brings every body and static collider in line with its object now (done by each step anyway).
    void syncTransforms();

    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float length,
                                      LayerMask mask = LayerMask::all(),
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction, float length,
                                       LayerMask mask = LayerMask::all(),
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                         LayerMask mask = LayerMask::all(),
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    // Level geometry for navigation: the static, solid colliders on `mask`, as world triangles.
    void staticTriangles(LayerMask mask, std::vector<float>& verts, std::vector<int>& tris,
                         const class Scene* onlyScene = nullptr) const;

    int bodyCount() const;
    int staticColliderCount() const;
    btDiscreteDynamicsWorld* native() const; // for benches and tests

    // Membership, called by the components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(PhysicsBody& b);
    void removeBody(PhysicsBody& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void bodyChanged(PhysicsBody& b); // re-read fields now
    bool colliderBounds(const Collider& c, glm::vec3& min, glm::vec3& max) const;

    struct Impl; // the Bullet side, in PhysicsSystemImpl.h

  private:
    std::unique_ptr<Impl> impl_;
    World& world_;
    PhysicsLayers layers_;
};

} // namespace bramble
