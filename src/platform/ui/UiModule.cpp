#include "platform/ui/UiModule.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/TestAdCards.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/UiRect.h"

#include <cstdlib>

namespace bramble {

void registerUiTypes(TypeRegistry& r) {
    r.registerComponent<Canvas>("Canvas");
    r.registerComponent<UiRect>("UiRect");
    r.registerComponent<FadeGroup>("FadeGroup");
    r.registerComponent<Image>("Image");
    r.registerComponent<TextLabel>("TextLabel");
    r.registerComponent<Button>("Button");
}

void installUi(World& w, const PlatformOptions& o) {
    // The same folder the asset database settled on (option, environment, or the build's own).
    std::string assets = resolveAssetDir(o.assetDir);
    // Always there: headless worlds still lay out, hit-test and press buttons; only drawing needs GL.
    w.addSystem<InterfaceSystem>(w, o.graphics, assets);
    UiActions::of(w);
    // Draws nothing unless the world's ad network is the built-in test one.
    w.addSystem<TestAdCards>(w);
}

} // namespace bramble
