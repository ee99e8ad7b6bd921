#include "platform/core/TypeRegistry.h"
#include "ui/BonusPlaneScriptableObject.h"
#include "ui/CoinFlight.h"
#include "ui/Image2.h"
#include "ui/ImageMirror.h"
#include "ui/PauseMenu.h"
#include "ui/PlayHud.h"
#include "ui/RewardCard.h"
#include "ui/ShopManager.h"
#include "ui/ShopSlot.h"
#include "ui/UI_Manager.h"

namespace bramble {

void registerInterfaceTypes(TypeRegistry& r) {
    r.registerComponent<UI_Manager>("UI_Manager");
    r.registerComponent<ShopManager>("ShopManager");
    r.registerComponent<CoinFlight>("CoinFlight");
    r.registerComponent<ShopSlot>("ShopSlot");
    r.registerComponent<ImageMirror>("ImageMirror");
    r.registerComponent<PauseMenu>("PauseMenu");
    r.registerComponent<RewardCard>("RewardCard");
    r.registerComponent<PlayHud>("PlayHud");
    r.registerComponent<UI::Image2>("Image2");
    r.registerAsset<BonusPlaneScriptableObject>("BonusPlaneScriptableObject");
}

} // namespace bramble
