// The browser build's navigation: Recast/Detour's sources can't be had for it here (see
// docs/web.md), so walkers go straight at their goal over the walkable ground instead of along a
// Detour path. The desktop build uses NavMesh.cpp.
#ifdef __EMSCRIPTEN__
#include "platform/physics/NavMesh.h"

namespace bramble {

struct NavMesh::Free {};

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    query_ = nullptr;
    polys_ = 0;
}

bool NavMesh::adopt(const std::vector<unsigned char>&) {
    clear();
    return false; // nothing is baked for the browser
}

bool NavMesh::build(const std::vector<float>& verts, const std::vector<int>& tris, const NavMeshSettings&) {
    polys_ = 0;
    query_ = nullptr;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        auto at = [&](size_t i) { return glm::vec3(verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]); };
        glm::vec3 a = at(size_t(tris[t])), b = at(size_t(tris[t + 1])), c = at(size_t(tris[t + 2]));
        glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) > 0 && glm::normalize(n).y > 0.7f) ++polys_; // walkable: faces up
    }
    // Never read: it only marks the mesh as built, as a Detour query does on the desktop.
    if (polys_ > 0) query_ = reinterpret_cast<dtNavMeshQuery*>(this);
    return polys_ > 0;
}

std::vector<glm::vec3> NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, bool* partial) const {
    if (partial) *partial = false;
    if (empty()) return {};
    return {from, glm::vec3(to.x, from.y, to.z)};
}

bool NavMesh::nearestPoint(const glm::vec3& p, glm::vec3& out, glm::vec3) const {
    if (empty()) return false;
    out = p;
    return true;
}

} // namespace bramble
#endif
