// Which copies are in view: a sphere test against the frustum, in-view copies kept first in a batch.
#include "platform/render/Renderer.h"

#include <array>

namespace bramble {

namespace {
// The six planes of a view-projection, pointing inwards (xyz normal, w distance).
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p)
        q /= glm::length(glm::vec3(q));
    return p;
}
} // namespace

void Renderer::setFrustum(const glm::mat4& viewProj) {
    planes_ = frustumPlanes(viewProj);
}

void Renderer::cull(Batch& b) {
    uint32_t before = b.shown;
    uint32_t n = uint32_t(b.members.size());
    if (b.shadow) {
        b.shown = n; // shadows are cast into view from outside it too
    } else {
        // In-view copies first: only copies whose state flipped swap across the boundary.
        uint32_t i = 0, j = n;
        for (;;) {
            while (i < j && inView(b.spheres[i]))
                ++i;
            while (i < j && !inView(b.spheres[j - 1]))
                --j;
            if (i >= j) break;
            swapCopies(b, i, j - 1);
            ++i;
            --j;
        }
        b.shown = i;
    }
    // What the buffer held past the boundary (instanced copies) is stale for copies now within it.
    if (b.shown > before) markDirty(b, before, b.shown);
}

bool Renderer::inView(const glm::vec4& sphere) const {
    for (auto& p : planes_)
        if (glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w < -sphere.w) return false;
    return true;
}

} // namespace bramble
