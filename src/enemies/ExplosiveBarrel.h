#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

namespace bramble {

// A barrel that a seed sets off: every enemy in the blast dies a second later and the ragdoll limbs
// in it are flung away. Its own collider is tagged "Barrel", so the seed grows no vine on it.
class ExplosiveBarrel : public Component {
    BRAMBLE_COMPONENT(ExplosiveBarrel)
  public:
    float force = 0;        // push on each limb, held for one physics step
    float radius = 0;       // of the blast
    Handle<SceneObject> fx; // shown and left in the scene at the blast
    LayerMask layerLimb;    // ragdoll muscles the blast pushes
    LayerMask layerNav;     // enemy colliders through which the blast dooms enemies
    bool hasExploded = false;
    Handle<SceneObject> onBoardGO;

    static constexpr float kUnpin = 500;

    static void declareSettings(Settings<ExplosiveBarrel>& s) {
        s.add("force", &ExplosiveBarrel::force)
            .add("radius", &ExplosiveBarrel::radius, SettingRange::atLeast(0))
            .add("fx", &ExplosiveBarrel::fx)
            .add("layerLimb", &ExplosiveBarrel::layerLimb)
            .add("layerNav", &ExplosiveBarrel::layerNav)
            .add("onBoardGO", &ExplosiveBarrel::onBoardGO);
    }

    void Explode();

  protected:
    void onStart() override;
    void onContact(const Contact& contact) override;
};

} // namespace bramble
