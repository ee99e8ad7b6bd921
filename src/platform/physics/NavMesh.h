#pragma once
#include <glm/glm.hpp>

#include <memory>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

namespace bramble {

struct NavMeshSettings {
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    float agentHeight = 1.8f;
    float agentRadius = 0.3f;
    float maxClimb = 0.4f;
    float maxSlopeDegrees = 45;
};

// A Detour navigation mesh built with Recast from world triangles, and path queries on it.
class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // verts: x,y,z triples; tris: index triples. False (and empty) when nothing walkable came out.
    bool build(const std::vector<float>& verts, const std::vector<int>& tris, const NavMeshSettings& s = {});
    // The Detour bytes of the mesh build() made (empty otherwise), and a mesh made again from them
    // without Recast: false (and empty) when they aren't a Detour mesh of this version.
    const std::vector<unsigned char>& data() const { return data_; }
    bool adopt(const std::vector<unsigned char>& data);
    bool empty() const { return !query_; }
    int polygonCount() const { return polys_; }

    // The corners of the straight path from `from` to `to` (both snapped onto the mesh), `from`'s
    // snapped point first and the end last; empty when no path exists. `partial` is set when the end
    // couldn't be reached and the path stops at the nearest reachable point.
    std::vector<glm::vec3> findPath(const glm::vec3& from, const glm::vec3& to,
                                    bool* partial = nullptr) const;
    // The nearest point on the mesh within `reach` (horizontal and vertical), if any.
    bool nearestPoint(const glm::vec3& p, glm::vec3& out, glm::vec3 reach = {2, 4, 2}) const;

  private:
    struct Free;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polys_ = 0;
    std::vector<unsigned char> data_;
    void clear();
};

} // namespace bramble
