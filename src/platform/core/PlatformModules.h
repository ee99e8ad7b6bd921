#pragma once
// The engine's modules, one pair per folder (defined in its *Module.cpp): the classes it names for
// files, and what it adds to a world. Platform.cpp calls them all in frame order; a tool may call
// only the ones it needs.
#include "platform/core/PlatformOptions.h"

namespace bramble {

class TypeRegistry;
class World;

void registerServiceTypes(TypeRegistry& r);
void installServices(World& w, const PlatformOptions& o);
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

} // namespace bramble
