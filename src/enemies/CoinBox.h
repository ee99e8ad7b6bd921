#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

namespace bramble {

// A reward hidden in a breakable object. It starts switched off; whatever switches it on (as a rule
// the crate around it breaking) has it pay, once, a second later.
class CoinBox : public Component {
    BRAMBLE_COMPONENT(CoinBox)
  public:
    int reward = 50;
    Handle<SceneObject> coinParticles; // shown when the box pays
    Handle<ParticleSystem> sparkPS;    // marks the box; stopped when it pays
    Handle<SceneObject> onBoarding;

    static void declareSettings(Settings<CoinBox>& s) {
        s.add("reward", &CoinBox::reward)
            .add("coinParticles", &CoinBox::coinParticles)
            .add("sparkPS", &CoinBox::sparkPS)
            .add("onBoarding", &CoinBox::onBoarding);
    }

    Routine GiveCoins();

  protected:
    void onStart() override; // runs once, when first switched on
};

} // namespace bramble
