#include "platform/render/LineRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bramble {

void LineRenderer::setPosition(int i, glm::vec3 p) {
    if (i >= 0 && i < int(points.size())) points[size_t(i)] = p;
}

glm::vec3 LineRenderer::worldPoint(int i) const {
    glm::vec3 p = points[size_t(i)];
    return useWorldSpace ? p : object().transformPoint(p);
}

void LineRenderer::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void LineRenderer::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
