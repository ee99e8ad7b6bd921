#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

#include <string>
#include <vector>

namespace bramble {

// The look of the seed gun, a child of the camera: it rests whole in the lower right corner whatever
// the screen's shape (`corner` is a point of the view, 0..1 from the bottom-left, `distance` how far
// in front), following a resize, and lifted by the banner's height while one shows; its seed pod wears the
// colour of the vine style in use (styles[i] is a vine style's asset name, materials[i] its colour), also
// right after the shop changes it; and once the shooter is switched off (the level is won) it lowers out of
// sight, so that the level end screens have the view to themselves.
class SeedGun : public Component {
    BRAMBLE_COMPONENT(SeedGun)
  public:
    Handle<MeshRenderer> pod;
    std::vector<std::string> styles;
    std::vector<MaterialRef> materials;
    glm::vec2 corner{0.8f, 0.15f};
    float distance = 0.8f;
    float lowerBy = 0.35f; // units down, in the camera's space
    float lowerSeconds = 0.4f;

    static void declareSettings(Settings<SeedGun>& s) {
        s.add("pod", &SeedGun::pod)
            .add("styles", &SeedGun::styles)
            .add("materials", &SeedGun::materials)
            .add("corner", &SeedGun::corner)
            .add("distance", &SeedGun::distance)
            .add("lowerBy", &SeedGun::lowerBy)
            .add("lowerSeconds", &SeedGun::lowerSeconds);
    }

  protected:
    void onUpdate() override;

  private:
    void place();
    float bannerShare(float bannerHeight, glm::vec2 screen) const; // of the view's height
    std::string shownStyle_;
    float placedAspect_ = 0;
    float placedBanner_ = 0;
    bool lowered_ = false;
};

} // namespace bramble
