#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Placeholder until this component is built; declares what the game state already calls.
class ADController : public Component {
    BRAMBLE_COMPONENT(ADController)

  public:
    static inline Handle<ADController> Instance;
    bool bannerCreated = false;
    void CreateBanner();
};

} // namespace bramble
