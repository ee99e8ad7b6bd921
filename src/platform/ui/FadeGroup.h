#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Fades and gates everything at and below its object. Nested groups multiply their alphas; any
// group that is not interactable makes the buttons below ignore presses (they still catch the
// pointer); a group that does not block input lets the pointer pass through everything below it,
// whatever its alpha (a panel faded out this way no longer hides the game from taps).
class FadeGroup : public Component {
    BRAMBLE_COMPONENT(FadeGroup)
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksInput = true;

    static void declareSettings(Settings<FadeGroup>& s) {
        s.add("alpha", &FadeGroup::alpha);
        s.add("interactable", &FadeGroup::interactable);
        s.add("blocksInput", &FadeGroup::blocksInput);
    }
};

} // namespace bramble
