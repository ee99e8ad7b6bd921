#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Placeholder until this component is built; declares what the game state already calls.
class UI_Manager : public Component {
    BRAMBLE_COMPONENT(UI_Manager)

  public:
    bool bonusFinished = false;

    void ShowBonusOffer();
    void HideStartButtons(bool hideCoins);
    Routine LevelClearUI();
};

} // namespace bramble
