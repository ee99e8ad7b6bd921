#include "platform/Platform.h"

#include "platform/assets/AssetModule.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/services/ServiceModule.h"
#include "platform/tween/TweenModule.h"
#include "platform/ui/UiModule.h"

namespace bramble {

void registerPlatformTypes(TypeRegistry& r) {
    registerServiceTypes(r);
    registerTweenTypes(r);
    registerAssetTypes(r);
    registerPhysicsTypes(r);
    registerRenderTypes(r);
    registerUiTypes(r);
}

void installPlatform(World& w, const PlatformOptions& o) {
    registerPlatformTypes(TypeRegistry::global());
    // Order matters: it is the order of the systems within each phase of the frame.
    installServices(w, o);
    installAssets(w, o);
    installPhysics(w, o);
    installTween(w, o);
    installRender(w, o);
    installUi(w, o);
}

} // namespace bramble
