#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Sets up the social service once, when the boot scene is created.
class SocialInitializer : public Component {
    BRAMBLE_COMPONENT(SocialInitializer)

  protected:
    void onCreate() override;
};

} // namespace bramble
