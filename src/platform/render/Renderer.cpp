#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

namespace bramble {

Renderer::Renderer(World& world, const PlatformOptions&) : world_(world) {}
Renderer::~Renderer() = default;

void Renderer::render(glm::ivec2 size) {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.78f, 0.88f, 0.96f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    (void)world_;
}

} // namespace bramble
