#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <string>

namespace bramble {

// Placeholder until this component is built; declares what the game state already calls.
class ADController : public Component {
    BRAMBLE_COMPONENT(ADController)

  public:
    static inline Handle<ADController> Instance;
    bool bannerCreated = false;
    std::string LevelEndAD = "LevelEndAD";
    std::string BannerAD = "BannerAD";
    std::string BonusAD = "BonusAD";

    void CreateBanner();
    // Shows the rewarded advertisement if the network has one ready.
    void ShowRewardedAD() {}
};

} // namespace bramble
