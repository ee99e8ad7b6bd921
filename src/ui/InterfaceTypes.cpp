#include "platform/core/TypeRegistry.h"
#include "ui/BonusPlaneScriptableObject.h"
#include "ui/ImageMirror.h"
#include "ui/PauseMenu.h"
#include "ui/ShopManager.h"
#include "ui/UI_Manager.h"

namespace bramble {

void registerInterfaceTypes(TypeRegistry& r) {
    r.registerComponent<UI_Manager>("UI_Manager");
    r.registerComponent<ShopManager>("ShopManager");
    r.registerComponent<ImageMirror>("ImageMirror");
    r.registerComponent<PauseMenu>("PauseMenu");
    r.registerAsset<BonusPlaneScriptableObject>("BonusPlaneScriptableObject");
}

} // namespace bramble
