#include "shooting/VineShape.h"

#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"

namespace bramble::vine {

std::optional<RaycastHit> rayAhead(PhysicsSystem& physics, const SceneObject& base, float offset,
                                   LayerMask layer) {
    glm::vec3 up = base.up();
    // From a base at height 2 with up vertical, the ray runs from 2.5 down to 1.5, so it finds
    // steps up as well as drops.
    glm::vec3 origin = base.position() + base.forward() * offset + up * kRayRise;
    return physics.raycast(origin, -up, kRayLength, layer);
}

void growLeaf(World& world, const TemplateRef& sprout, const SceneObject& point, glm::quat rotation,
              SceneObject* carrier, float size, float towardsPoint) {
    Random& random = world.random();
    SceneObject* leaf = world.instantiate(sprout, point.position(), rotation);
    if (!leaf) return;
    leaf->setParent(carrier, true);
    // With size 2 and a template scale of 1, the target lies between 0.6 and 2.
    glm::vec3 full = leaf->localScale() * random.range(0.3f, 1.0f) * size;
    leaf->setLocalScale(glm::vec3(0));

    // Mostly facing the camera, so that leaves read as leaves whatever the surface.
    if (Camera* cam = Camera::main(world)) {
        glm::vec3 look = leaf->position() - cam->object().position();
        float distance = glm::length(look);
        // A towardsPoint of 0 faces the camera fully and 1 keeps the given rotation.
        if (distance > 1e-5f && std::abs(glm::dot(look / distance, kUp)) < 0.9999f)
            leaf->setRotation(nlerp(glm::quatLookAtLH(look / distance, kUp), rotation, towardsPoint));
    }
    float roll = float(random.range(-50, 49));
    leaf->setRotation(leaf->rotation() * glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)));

    TweenSystem* tweens = TweenSystem::of(world);
    if (!tweens) {
        leaf->setLocalScale(full);
        return;
    }
    Sequence& grow = tweens->sequence(*leaf);
    grow.appendInterval(kLeafDelay);
    grow.append(tweens->scale(*leaf, full, kLeafGrowSeconds));
    grow.play();
}

} // namespace bramble::vine
