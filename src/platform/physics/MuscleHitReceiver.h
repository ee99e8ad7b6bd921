#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MuscleHit.h"

namespace bramble {

class RagdollPuppet;

// On every limb of a ragdoll puppet: whatever strikes the limb calls hit() here.
class MuscleHitReceiver : public Component {
    BRAMBLE_COMPONENT(MuscleHitReceiver)
  public:
    void hit(const MuscleHit& h);
    RagdollPuppet* puppet() const { return puppet_.get(); }
    int limbIndex() const { return limb_; }

  private:
    friend class RagdollPuppet;
    Handle<RagdollPuppet> puppet_;
    int limb_ = -1;
};

} // namespace bramble
