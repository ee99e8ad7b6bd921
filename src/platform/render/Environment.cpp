/*
 * Registers these scene settings with the RenderWorld when enabled and takes them out when
 * disabled.
 */
#include "platform/render/Environment.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bramble {

void Environment::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void Environment::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
