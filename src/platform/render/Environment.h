#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

namespace bramble {

// Sky, ambient light and fog of the scene; the first enabled one counts, else these defaults.
class Environment : public Component {
    BRAMBLE_COMPONENT(Environment)
  public:
    Color skyTop{0.55f, 0.76f, 0.96f, 1};
    Color skyHorizon{1.0f, 0.97f, 0.9f, 1};
    Color ambientSky{0.62f, 0.66f, 0.74f, 1};   // light on faces turned up
    Color ambientGround{0.5f, 0.46f, 0.44f, 1}; // light on faces turned down
    float fogStart = 18;
    float fogEnd = 70;
    float fogDensity = 0.75f; // how much of the sky colour the farthest things take

    static void declareSettings(Settings<Environment>& s) {
        s.add("skyTop", &Environment::skyTop)
            .add("skyHorizon", &Environment::skyHorizon)
            .add("ambientSky", &Environment::ambientSky)
            .add("ambientGround", &Environment::ambientGround)
            .add("fogStart", &Environment::fogStart)
            .add("fogEnd", &Environment::fogEnd)
            .add("fogDensity", &Environment::fogDensity);
    }

  protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace bramble
