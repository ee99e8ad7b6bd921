#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/GraphicsSystem.h"

namespace bramble {

void registerRenderTypes(TypeRegistry&) {}

void installRender(World& w, const PlatformOptions& o) {
    // A headless run that wants no picture makes no GL context at all.
    if (o.graphics) w.addSystem<GraphicsSystem>(w, o);
}

} // namespace bramble
