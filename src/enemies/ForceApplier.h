#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

namespace bramble {

// A tap knocks the ragdoll limb under the finger along the view ray.
class ForceApplier : public Component {
    BRAMBLE_COMPONENT(ForceApplier)
  public:
    LayerMask layerAffect;
    float unpin = 500;
    float force = 2000; // held for one physics step

    static constexpr float kReach = 20;

    static void declareSettings(Settings<ForceApplier>& s) {
        s.add("layerAffect", &ForceApplier::layerAffect)
            .add("unpin", &ForceApplier::unpin)
            .add("force", &ForceApplier::force);
    }

  protected:
    void onUpdate() override;
};

} // namespace bramble
