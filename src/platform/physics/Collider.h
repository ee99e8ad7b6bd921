#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

#include <memory>

class btCollisionShape;

namespace bramble {

class PhysicsBody;
class PhysicsSystem;

// A shape for collisions and queries. On an object with a PhysicsBody, or below one, it is part of
// that body (a compound of all its colliders); with no body above it, it is static level geometry.
// The object's scale scales the shape. Changes to the fields take effect at the next physics step.
class Collider : public Component {
  public:
    glm::vec3 center{0}; // in the object's local space
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0;

    // The body this collider belongs to (its own object's, or the nearest above), null when static.
    PhysicsBody* attachedBody() const;
    // The object contacts and hits name: the body's object, or this collider's own.
    SceneObject& ownerObject() const;
    // World-space bounds as the physics world last saw them; false while not in the world.
    bool worldBounds(glm::vec3& min, glm::vec3& max) const;

    // The shape in the object's local axes, with `scale` applied (positive values).
    virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const = 0;
    // Numbers that change the shape; a change rebuilds it.
    virtual glm::vec4 shapeKey() const = 0;

  protected:
    template <class T> static void declareColliderSettings(Settings<T>& s) {
        s.add("center", static_cast<glm::vec3 T::*>(&Collider::center))
            .add("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
            .add("friction", static_cast<float T::*>(&Collider::friction))
            .add("bounciness", static_cast<float T::*>(&Collider::bounciness));
    }
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr; // set while in the physics world
};

class BoxCollider : public Collider {
    BRAMBLE_COMPONENT(BoxCollider)
  public:
    glm::vec3 size{1};
    static void declareSettings(Settings<BoxCollider>& s);
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec4 shapeKey() const override { return {size, 0}; }
};

class SphereCollider : public Collider {
    BRAMBLE_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;
    static void declareSettings(Settings<SphereCollider>& s);
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec4 shapeKey() const override { return {radius, 0, 0, 0}; }
};

enum class Axis { X, Y, Z };

class CapsuleCollider : public Collider {
    BRAMBLE_COMPONENT(CapsuleCollider)
  public:
    float radius = 0.5f;
    float height = 2; // end to end, caps included
    Axis direction = Axis::Y;
    static void declareSettings(Settings<CapsuleCollider>& s);
    std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const override;
    glm::vec4 shapeKey() const override { return {radius, height, float(direction), 0}; }
};

} // namespace bramble
