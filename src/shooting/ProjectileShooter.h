#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "shooting/VineGrowth.h"
#include "shooting/VinePointPool.h"

#include <vector>

namespace bramble {

// The seed gun. A tap casts a ray from the main camera through the touch point; the gun turns to
// the point struck, kicks back and launches a seed at it. The first shot also starts the level.
// It also holds the active vine style and the settings that vine growth reads.
class ProjectileShooter : public Component, public VineGrowth {
    BRAMBLE_COMPONENT(ProjectileShooter)
  public:
    TemplateRef projectile;
    Handle<SceneObject> shootPoint; // the muzzle
    Handle<ParticleSystem> shootFX;
    TemplateRef legGrabber;
    float shootVelocity = 0;
    float shootingCooldown = 1; // game seconds from a launch to the next allowed shot
    TemplateRef pointObj;
    std::vector<TemplateRef> leavesObj;
    TemplateRef leaveObjSecondary;
    float leaveSpawnChance = 30;
    Handle<SceneObject> pistol;
    bool onCooldown = false;
    bool firstShot = false;
    bool inTransit = false; // the camera travels between stages (set by the stage controller)

    // Longest aiming ray, and the extra push for a shot at a bridge point.
    static constexpr float kAimDistance = 100.0f;
    static constexpr float kBridgeVelocityMult = 1.5f;
    static constexpr float kRecoil = 0.2f; // how far the gun kicks back

    static void declareSettings(Settings<ProjectileShooter>& s);

    // The active vine style and flower, again (after the shop changed them).
    void UpdatePlants();
    bool IsPointerOverUIObject() const;
    bool IsPointerOverControl() const;
    void Shoot();
    Routine ShootSequence(RaycastHit hit);
    Routine PistolSmoothRotation(RaycastHit hit);

    // Vine growth (VineGrower.h grows it; these members are the shooter's policy)
    // A vine at a contact: a hidden root point and numberOfBranches branches that crawl from it over
    // the surfaces on `layer`. Its work is done at once; it ends one physics step later.
    Routine VineSequence(Contact hit);
    // A leaf or flower at the point; `parent`: under the point's carrier, else under vineHolder.
    void LeavesGrowSequence(SceneObject& point, glm::quat rotation, bool parent);
    // Points and leaves ride along with enemies and doors.
    bool clingsTo(const SceneObject* struck) const;
    // None on the scenery right in front of the camera.
    bool mayGrowAt(glm::vec3 at, bool clings) const;
    void sproutAt(SceneObject& point, bool clings); // leaveSpawnChance in 100
    VinePointPool vinePoints;                       // every style this grower has grown
    void countPoint(int) {}
    // End of vine growth

    // Where the recoil starts from and returns to: the gun's rest, which the gun's look may move.
    void setPistolRest(glm::vec3 p) { pistolRest = p; }
    // Sizes the tween pools for `vines` of this gun's vines alive at once, with room for the rest
    // of a level (a level load asks for the most its fire rate allows).
    void reserveTweensFor(size_t vines) const;

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    glm::vec3 pistolRest{0}; // the gun's local position when the level started
    TweenId recoilTween_;    // the running kick, if any
};

} // namespace bramble
