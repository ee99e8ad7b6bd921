/*
 * Builds flat-shaded geometry triangle by triangle and fits a bounding sphere to it; adding
 * triangles leaves the sphere as it was, so call recalculateBounds once the mesh is complete.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace bramble {

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        centre_ = glm::vec3(0);
        radius_ = 0;
        return;
    }
    glm::vec3 lo(vertices[0].position), hi(lo);
    for (auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    centre_ = (lo + hi) * 0.5f;
    // Measured from the box's centre: every vertex fits, though a smaller sphere may exist.
    radius_ = 0;
    for (auto& v : vertices)
        radius_ = std::max(radius_, glm::length(v.position - centre_));
}

void Mesh::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec2 ua, glm::vec2 ub,
                       glm::vec2 uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-12f) return; // degenerate: nothing to see
    n /= len;
    if (glm::dot(n, outward) < 0) {
        // The texture coordinates move with their corners, so each corner keeps its place in the
        // image.
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    auto base = uint32_t(vertices.size());
    vertices.push_back({a, n, ua});
    vertices.push_back({b, n, ub});
    vertices.push_back({c, n, uc});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward) {
    // The quad is cut along a-c; when two neighbouring corners coincide, the half without area is
    // dropped.
    addTriangle(a, b, c, outward, {0, 0}, {1, 0}, {1, 1});
    addTriangle(a, c, d, outward, {0, 0}, {1, 1}, {0, 1});
}

} // namespace bramble
