#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

class btRigidBody;
class btCompoundShape;

namespace bramble {

class Collider;
class PhysicsSystem;

enum class ForceMode {
    Force,          // newtons, over the next step
    Impulse,        // newton-seconds, at once
    VelocityChange, // metres per second, at once, whatever the mass
    Acceleration    // metres per second squared, over the next step, whatever the mass
};

// Axes a body may not move or turn along (bits, combined with |).
enum BodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63
};

// A rigid body made of the colliders on its object and below it. Dynamic bodies move their object
// after each step; kinematic bodies follow their object's transform. The body's origin is its
// object's origin, which is also its centre of mass. Field changes take effect at the next step;
// the setters apply at once.
class PhysicsBody : public Component {
    BRAMBLE_COMPONENT(PhysicsBody)
  public:
    float mass = 1;
    float drag = 0; // speed decays as exp(-drag * seconds)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool continuousDetection = false; // for small fast bodies: sweeps so they never pass through
    int constraints = FreezeNone;

    PhysicsBody();
    ~PhysicsBody() override;
    static void declareSettings(Settings<PhysicsBody>& s);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(const glm::vec3& w);
    // Velocity of the body's material at a world point.
    glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

    void addForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);

    void setKinematic(bool on);
    void setUseGravity(bool on);
    void setMass(float m);
    void wakeUp();
    bool isSleeping() const;
    // Teleports the body and its object (no sweep, velocity kept).
    void setPose(const glm::vec3& position, const glm::quat& rotation);

    bool inWorld() const { return rigid_ != nullptr; }
    btRigidBody* native() const { return rigid_.get(); } // for joints and benches

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    std::unique_ptr<btRigidBody> rigid_;
    std::unique_ptr<btCompoundShape> compound_;
    // What the Bullet body was last given, to notice field changes.
    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1;
        bool useGravity = false, isKinematic = false, ccd = false;
        int constraints = -1;
        int layer = -1;
    } applied_;
    uint64_t syncedVersion_ = ~0ull; // the object's transformVersion when body and object agreed
    glm::vec3 preStepVelocity_{0};   // for contact records
    glm::vec3 pendingVelocity_{0}, pendingAngular_{0}; // set before the body joined the world
    bool shapesDirty_ = true;
};

} // namespace bramble
