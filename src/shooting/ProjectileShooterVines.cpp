// Vine growth: the shooter's half that turns a seed's contact into a crawling vine.
#include "enemies/EnemyController.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/VineShape.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace bramble {
namespace {

using namespace vine;

constexpr int kFlowerChance = 25; // in 100 sprouts
constexpr float kFlowerSize = 1.3f;
constexpr float kLeafTurn = 0.4f; // how far a leaf turns from facing the camera towards its point
constexpr int kLegGrabberLayer = 4;

// Points and leaves ride along with enemies and doors; everything else stays under the holder.
bool clingsTo(const SceneObject& struck) {
    return struck.compareTag("Ragdoll") || struck.compareTag("Door") || struck.compareTag("Door_Static");
}

} // namespace

Routine ProjectileShooter::VineSequence(Contact hit) {
    // The contact's pointers are good only now: everything is done before the wait.
    if (hit.points.empty() || !pointObj) co_return;
    const ContactPoint& contact = hit.points.front();
    SceneObject* struck = hit.collider ? &hit.collider->object() : nullptr;

    glm::quat onSurface = upOnto(contact.normal);
    SceneObject* root =
        world().instantiate(pointObj, contact.point + onSurface * glm::vec3(0, kLift, 0), onSurface);
    if (!root) co_return;
    playSound(world(), "vine_grow"); // once per vine: the mixer spaces them out
    if (struck && struck->layer() == kLegGrabberLayer && legGrabber)
        world().instantiate(legGrabber, contact.point, glm::quat(1, 0, 0, 0));

    bool cling = struck && clingsTo(*struck);
    root->setParent(cling ? struck : vineHolder.get(), true);
    if (struck && struck->compareTag("Ragdoll"))
        if (auto* enemy = struck->getComponentInParent<EnemyController>()) enemy->ApplyVineCreepDagame();

    // The root itself never shows; it only seeds the branches.
    PointScaleSequence(*root, 0);
    if (numberOfBranches > 0) {
        int step = 360 / numberOfBranches;
        for (int k = 0; k < numberOfBranches; ++k)
            startRoutine(BranchSpread(root->handle(), glm::vec3(0, float(k * step), 0)));
    }
    co_await nextPhysicsStep();
}

Routine ProjectileShooter::BranchSpread(Handle<SceneObject> go, glm::vec3 rotationOff) {
    float scaleDecline = 1;
    int every = std::max(turnEvery, 1);
    float spread = std::abs(rotationSpreadDeg);
    for (int i = 0; i < numberOfObjects; ++i) {
        if (i % every == 0) rotationOff.y += world().random().range(-spread, spread);
        // The point before may have gone with the enemy or door it clung to.
        SceneObject* base = go.get();
        SceneObject* next = base ? GrowPoint(*base, rotationOff, scaleDecline) : nullptr;
        if (!next) co_return;
        go = next->handle();
        scaleDecline -= kScaleStep;
        co_await waitSeconds(spreadInterval);
    }
}

SceneObject* ProjectileShooter::GrowPoint(SceneObject& base, glm::vec3 rotationOffset, float scaleDecline) {
    PhysicsSystem* physics = PhysicsSystem::of(world());
    if (!physics || !pointObj) return nullptr;
    glm::vec3 up = base.up();
    glm::vec3 origin = base.position() + base.forward() * offset + up * kRayRise;
    std::optional<RaycastHit> hit = physics->raycast(origin, -up, kRayLength, layer);
    if (!hit) return nullptr;

    // The heading turns the surface's own frame, not the previous point's, so flat runs keep it.
    glm::quat rotation = upOnto(hit->normal) * turnAboutUp(rotationOffset.y);
    SceneObject* point =
        world().instantiate(pointObj, hit->point + rotation * glm::vec3(0, kLift, 0), rotation);
    if (!point) return nullptr;
    bool cling = hit->object && clingsTo(*hit->object);
    point->setParent(cling ? hit->object : vineHolder.get(), true);
    PointScaleSequence(*point, scaleDecline);

    if (float(world().random().range(0, 99)) <= leaveSpawnChance)
        LeavesGrowSequence(*point, point->rotation(), cling);
    return point;
}

void ProjectileShooter::PointScaleSequence(SceneObject& pointObjTransform, float scaleMult) {
    SceneObject& point = pointObjTransform;
    glm::vec3 full = point.localScale() * scaleMult;
    point.setLocalScale(glm::vec3(0));
    TweenSystem* tweens = TweenSystem::of(world());
    if (!tweens) return;
    Handle<ProjectileShooter> self = handle<ProjectileShooter>();
    Handle<SceneObject> pointHandle = point.handle();
    Sequence& life = tweens->sequence(point);
    life.append(tweens->scale(point, full, kGrowSeconds));
    life.appendInterval(kHoldSeconds);
    life.append(tweens->scale(point, glm::vec3(0), kShrinkSeconds));
    life.appendCallback([self, pointHandle] {
        SceneObject* p = pointHandle.get();
        if (!p) return;
        if (ProjectileShooter* shooter = self.get())
            shooter->ClearPoint(*p);
        else
            p->destroy();
    });
    life.play();
}

void ProjectileShooter::LeavesGrowSequence(SceneObject& point, glm::quat rotation, bool parent) {
    Random& random = world().random();
    TemplateRef sprout;
    float size = 1;
    if (leaveObjSecondary && random.range(0, 99) < kFlowerChance) {
        sprout = leaveObjSecondary;
        size = kFlowerSize;
    } else if (!leavesObj.empty()) {
        sprout = leavesObj[size_t(random.rangeExclusive(0, int(leavesObj.size())))];
    }
    if (!sprout) return;
    SceneObject* leaf = world().instantiate(sprout, point.position(), rotation);
    if (!leaf) return;
    // A leaf takes the point's carrier, not the point, so it outlives the point.
    leaf->setParent(parent ? point.parent() : vineHolder.get(), true);
    glm::vec3 full = leaf->localScale() * random.range(0.3f, 1.0f) * size;
    leaf->setLocalScale(glm::vec3(0));

    // Mostly facing the camera, so that leaves read as leaves whatever the surface.
    if (Camera* cam = Camera::main(world())) {
        glm::vec3 look = leaf->position() - cam->object().position();
        float distance = glm::length(look);
        if (distance > 1e-5f && std::abs(glm::dot(look / distance, kUp)) < 0.9999f)
            leaf->setRotation(nlerp(glm::quatLookAtLH(look / distance, kUp), rotation, kLeafTurn));
    }
    float roll = float(random.range(-50, 49));
    leaf->setRotation(leaf->rotation() * glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)));

    TweenSystem* tweens = TweenSystem::of(world());
    if (!tweens) {
        leaf->setLocalScale(full);
        return;
    }
    Sequence& grow = tweens->sequence(*leaf);
    grow.appendInterval(kLeafDelay);
    grow.append(tweens->scale(*leaf, full, kLeafGrowSeconds));
    grow.play();
}

void ProjectileShooter::ClearPoint(SceneObject& point) {
    point.destroy();
}

} // namespace bramble
