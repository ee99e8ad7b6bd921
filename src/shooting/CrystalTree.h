#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// A cluster of crystals that grows where it is placed: a second after it starts, branchingCount
// smaller crystals pop out of the tip of each new crystal, generation after generation, until the
// budget is spent. A crystal's first child marks its tip.
class CrystalTree : public Component {
    BRAMBLE_COMPONENT(CrystalTree)
  public:
    Handle<SceneObject> startCrystal; // present from the start
    TemplateRef crystalPiece;
    int branchingCount = 3;
    int numberOfCrystals = 15; // budget: one per crystal made; growth goes on while it is 0 or more
    float startScaleMult = 1;
    float scaleMult = 1;       // size factor of the next crystals; 5 % less after every sprouting
    glm::vec3 defaultScale{1}; // the crystal template's own scale, read at start

    static void declareSettings(Settings<CrystalTree>& s);

    Routine DelayedStart();
    // Sprouts branchingCount crystals from the tip of `crystal`.
    void GrowNewCrystals(SceneObject& crystal);
    // A new crystal has popped up: it sprouts the next generation while the budget lasts.
    void TryGrowAnotherCrystal(SceneObject& crystal);

  protected:
    void onStart() override;
};

} // namespace bramble
