#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

namespace bramble {

// The sun: shines along its object's +Z. The renderer uses the first enabled one; with none, a
// default warm sun from above the left shoulder.
class DirectionalLight : public Component {
    BRAMBLE_COMPONENT(DirectionalLight)
  public:
    Color color{1.0f, 0.95f, 0.85f, 1};
    float intensity = 0.52f;
    bool shadows = true;
    float shadowStrength = 0.6f; // 0: no darkening, 1: shadowed faces get ambient only
    float shadowDistance = 30;   // shadows are drawn this far in front of the camera

    static void declareSettings(Settings<DirectionalLight>& s) {
        s.add("color", &DirectionalLight::color)
            .add("intensity", &DirectionalLight::intensity)
            .add("shadows", &DirectionalLight::shadows)
            .add("shadowStrength", &DirectionalLight::shadowStrength)
            .add("shadowDistance", &DirectionalLight::shadowDistance);
    }

    glm::vec3 direction() const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace bramble
