#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

class Collider;

// A patch of thorny ground: the first enemy limb to touch it starts a vine there, which hurts the
// enemy like a seed's vine, and loosens that limb. It acts once.
class FloorGrabber : public Component {
    BRAMBLE_COMPONENT(FloorGrabber)
  public:
    bool isActivated = false;
    float unpin = 1000; // the muscle hit's unpin strength, in the seed's units
    Handle<Collider> col;

    static void declareSettings(Settings<FloorGrabber>& s) { s.add("unpin", &FloorGrabber::unpin); }

  protected:
    void onCreate() override;
    void onContact(const Contact& contact) override;
};

} // namespace bramble
