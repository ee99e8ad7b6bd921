#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

#include <memory>

class btTypedConstraint;

namespace bramble {

class PhysicsBody;
class PhysicsSystem;

// Ties the body on this object to a connected body, or to the world where that is empty. The anchor
// is in this object's local space; the connected anchor is found from the pose at the moment the
// joint forms, unless autoConfigureConnectedAnchor is off (then it is in the connected body's local
// space, or in world space when there is none).
class Joint : public Component {
  public:
    Joint();
    ~Joint() override;
    Handle<PhysicsBody> connectedBody;
    glm::vec3 anchor{0};
    glm::vec3 connectedAnchor{0};
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false; // between the two joined bodies

    void setConnectedBody(Handle<PhysicsBody> body);
    PhysicsBody* body() const; // the body on this object
    glm::vec3 worldAnchor() const;
    glm::vec3 worldConnectedAnchor() const;

    // Called by the physics system: (re)build the Bullet constraint when needed, before each step.
    virtual void prepareStep(PhysicsSystem& system, float step);
    virtual void release(PhysicsSystem& system);
    bool joins(const void* nativeBody) const {
        return nativeBody && (builtA_ == nativeBody || builtB_ == nativeBody);
    }

  protected:
    template <class T> static void declareJointSettings(Settings<T>& s) {
        s.add("connectedBody", static_cast<Handle<PhysicsBody> T::*>(&Joint::connectedBody))
            .add("anchor", static_cast<glm::vec3 T::*>(&Joint::anchor))
            .add("connectedAnchor", static_cast<glm::vec3 T::*>(&Joint::connectedAnchor))
            .add("autoConfigureConnectedAnchor", static_cast<bool T::*>(&Joint::autoConfigureConnectedAnchor))
            .add("enableCollision", static_cast<bool T::*>(&Joint::enableCollision));
    }
    void onEnable() override;
    void onDisable() override;
    // A Bullet constraint between the two bodies as they stand now; null when this joint needs none.
    virtual std::unique_ptr<btTypedConstraint> makeConstraint(PhysicsBody& a, PhysicsBody* b);
    void resolveConnectedAnchor();

    PhysicsSystem* system_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    const void* builtA_ = nullptr; // Bullet bodies the constraint was made for
    const void* builtB_ = nullptr;
    bool anchorResolved_ = false;
    const void* tiedTo_ = nullptr; // the connected body it was last made with
    bool connectedLost_ = false;   // the connected body went away; set it again to re-tie
};

class FixedJoint : public Joint {
    BRAMBLE_COMPONENT(FixedJoint)
  public:
    static void declareSettings(Settings<FixedJoint>& s) { declareJointSettings(s); }

  protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(PhysicsBody& a, PhysicsBody* b) override;
};

// Pulls the two anchors together with a spring once they are further apart than maxDistance (and
// apart once closer than minDistance). maxDistance may change every step: shrinking it winches.
class SpringJoint : public Joint {
    BRAMBLE_COMPONENT(SpringJoint)
  public:
    float spring = 10;
    float damper = 0.2f;
    float minDistance = 0;
    float maxDistance = 0;
    float tolerance = 0.025f;
    static void declareSettings(Settings<SpringJoint>& s);
    void prepareStep(PhysicsSystem& system, float step) override;
    float currentDistance() const;
};

enum class JointMotion { Locked, Limited, Free };

// Per-axis limits in this object's local axes: linear motion locked (the usual ragdoll joint) or
// limited to linearLimit; rotation about each axis locked, limited to [low, high] degrees, or free.
class ConfigurableJoint : public Joint {
    BRAMBLE_COMPONENT(ConfigurableJoint)
  public:
    JointMotion linearMotion = JointMotion::Locked;
    float linearLimit = 0;
    JointMotion angularXMotion = JointMotion::Limited;
    JointMotion angularYMotion = JointMotion::Limited;
    JointMotion angularZMotion = JointMotion::Limited;
    glm::vec3 lowAngularLimit{-30}; // degrees; Y stays within ±85
    glm::vec3 highAngularLimit{30};
    static void declareSettings(Settings<ConfigurableJoint>& s);

  protected:
    std::unique_ptr<btTypedConstraint> makeConstraint(PhysicsBody& a, PhysicsBody* b) override;
};

} // namespace bramble
