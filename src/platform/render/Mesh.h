#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bramble {

struct MeshVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

// Triangles in the object's frame. Front faces wind clockwise seen from outside (left-handed
// frame), so cross(b - a, c - a) is the outward normal. Bump `version` after editing the vertices
// so that the GPU copy is refreshed.
class Mesh {
  public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    uint64_t version = 0;

    int triangleCount() const { return int(indices.size() / 3); }
    // A sphere around every vertex, for culling.
    glm::vec3 boundsCentre() const { return centre_; }
    float boundsRadius() const { return radius_; }
    void recalculateBounds();

    // Appends a flat-shaded triangle, turned so that its face points along `outward`.
    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward, glm::vec2 ua = {0, 0},
                     glm::vec2 ub = {1, 0}, glm::vec2 uc = {0, 1});
    void addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward); // a b c d around

  private:
    glm::vec3 centre_{0};
    float radius_ = 0;
};

using MeshRef = std::shared_ptr<Mesh>;

// The built-in meshes by name: "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad",
// "Leaf", "Petal", "Prism" and "GrowBox". Unit box, sphere of
// diameter 1, capsule and cylinder 1 wide and 2 tall, cone 1 wide and 1 tall (apex up), 10 × 10 plane
// facing up, 1 × 1 quad facing -Z; leaf and petal 1 long along +Z from their stem at the origin,
// prism a 6-sided segment (any number of sides from code) 1 wide and 1 long along Z, centred; the
// grow box is the unit box whose texture coordinate u runs from 0 at its -Z end to 0.5 at its +Z end
// (v is 0.5), so that a texture opaque in its left half and clear in its right shows it grown along Z
// as far as the material's "_Offset".x is below 0.5 (0: whole, 0.5: none). Built once
// and shared; low-poly and flat-shaded on purpose.
class Meshes {
  public:
    static MeshRef byName(std::string_view name); // null when unknown
    static std::vector<std::string> names();

    static MeshRef box();
    static MeshRef sphere(int segments = 12, int rings = 8);
    static MeshRef capsule(int segments = 10, int rings = 6);
    static MeshRef cylinder(int segments = 12);
    static MeshRef cone(int segments = 12);
    static MeshRef plane(int cells = 10);
    static MeshRef quad();
    static MeshRef leaf();
    static MeshRef petal();
    static MeshRef prism(int sides = 6);
    static MeshRef growBox();
};

} // namespace bramble
