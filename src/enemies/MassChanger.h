#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Multiplies the mass of every physics body on its object and below it, once, at start.
class MassChanger : public Component {
    BRAMBLE_COMPONENT(MassChanger)
  public:
    float massMult = 1;

    static void declareSettings(Settings<MassChanger>& s) {
        s.add("massMult", &MassChanger::massMult, SettingRange::atLeast(0));
    }

  protected:
    void onStart() override;
};

} // namespace bramble
