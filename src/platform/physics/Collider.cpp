/*
 * Turns box, sphere and capsule colliders into Bullet shapes and enters them in the physics world
 * while they are enabled. onEnable hands the collider to the world's PhysicsSystem, if there is
 * one, and onDisable takes it out through system_. attachedBody walks up the object tree to decide
 * whether a collider belongs to a body or is static. Each makeShape applies the given scale itself
 * and keeps a minimum size, so zero settings still give a shape with some volume.
 */
#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace bramble {

PhysicsBody* Collider::attachedBody() const {
    // A disabled or inactive body is passed over, so the collider then joins an enabled body
    // further up, or counts as static.
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (auto* b = o->getComponent<PhysicsBody>(); b && b->activeAndEnabled()) return b;
    return nullptr;
}

SceneObject& Collider::ownerObject() const {
    PhysicsBody* b = attachedBody();
    return b ? b->object() : object();
}

bool Collider::worldBounds(glm::vec3& min, glm::vec3& max) const {
    return system_ && system_->colliderBounds(*this, min, max);
}

void Collider::onEnable() {
    if (auto* s = PhysicsSystem::of(world())) s->addCollider(*this);
}

void Collider::onDisable() {
    if (system_) system_->removeCollider(*this);
}

void BoxCollider::declareSettings(Settings<BoxCollider>& s) {
    declareColliderSettings(s);
    s.add("size", &BoxCollider::size, SettingRange::atLeast(0));
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const glm::vec3& scale) const {
    // btBoxShape wants half extents: size (2, 1, 0) at scale 1 gives (1, 0.5, 0.001).
    glm::vec3 h = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(0.001f));
    auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    // Bullet's margin sits inside a box; keep it small for thin walls and limbs.
    shape->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
    return shape;
}

void SphereCollider::declareSettings(Settings<SphereCollider>& s) {
    declareColliderSettings(s);
    s.add("radius", &SphereCollider::radius, SettingRange::atLeast(0));
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const glm::vec3& scale) const {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    float k = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(0.001f, std::abs(radius) * k));
}

void CapsuleCollider::declareSettings(Settings<CapsuleCollider>& s) {
    declareColliderSettings(s);
    s.add("radius", &CapsuleCollider::radius, SettingRange::atLeast(0))
        .add("height", &CapsuleCollider::height, SettingRange::atLeast(0))
        .add("direction", &CapsuleCollider::direction, {"X", "Y", "Z"});
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const glm::vec3& scale) const {
    // The radius follows the larger of the two cross axes, the length the long axis.
    int axis = int(direction);
    float along = scale[axis];
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = std::max(0.001f, std::abs(radius) * across);
    // Bullet's capsule height leaves out the caps: height 2 and radius 0.5 leave a cylinder of 1.
    // A height below the diameter gives 0, a plain sphere.
    float cyl = std::max(0.0f, std::abs(height) * along - 2 * r);
    switch (direction) {
    case Axis::X:
        return std::make_unique<btCapsuleShapeX>(r, cyl);
    case Axis::Z:
        return std::make_unique<btCapsuleShapeZ>(r, cyl);
    default:
        return std::make_unique<btCapsuleShape>(r, cyl);
    }
}

} // namespace bramble
