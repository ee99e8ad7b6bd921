#include "platform/Platform.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

// Each module provides these two (see its *Module.cpp).
void registerTweenTypes(TypeRegistry& r);
void installTween(World& w, const PlatformOptions& o);
void registerAssetTypes(TypeRegistry& r);
void installAssets(World& w, const PlatformOptions& o);
void registerPhysicsTypes(TypeRegistry& r);
void installPhysics(World& w, const PlatformOptions& o);
void registerRenderTypes(TypeRegistry& r);
void installRender(World& w, const PlatformOptions& o);
void registerUiTypes(TypeRegistry& r);
void installUi(World& w, const PlatformOptions& o);
void registerServiceTypes(TypeRegistry& r);
void installServices(World& w, const PlatformOptions& o);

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
