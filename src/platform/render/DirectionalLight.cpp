/*
 * Takes the light's direction from its object's forward axis and keeps the light registered with
 * the RenderWorld only while it is enabled.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bramble {

glm::vec3 DirectionalLight::direction() const {
    return object().forward();
}

void DirectionalLight::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void DirectionalLight::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
