#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace bramble {

// One interface vertex. Positions are in the element's own space (origin at its pivot, canvas
// units); normal and tangent are there for custom shading and default to facing the viewer.
struct UiVertex {
    glm::vec3 position{0};
    glm::vec4 color{1};
    glm::vec2 uv0{0};
    glm::vec2 uv1{0};
    glm::vec3 normal{0, 0, -1};
    glm::vec4 tangent{1, 0, 0, -1};
};

// The mesh an interface element draws: graphics fill it in populateMesh().
class UiMeshBuilder {
  public:
    void clear() {
        vertices_.clear();
        indices_.clear();
    }
    int addVertex(const UiVertex& v) {
        vertices_.push_back(v);
        return int(vertices_.size()) - 1;
    }
    int addVertex(glm::vec2 position, glm::vec4 color, glm::vec2 uv0, glm::vec2 uv1 = glm::vec2(0));
    void addTriangle(int a, int b, int c);
    // Four vertices in order bottom-left, top-left, top-right, bottom-right; two triangles.
    void addQuad(const UiVertex (&quad)[4]);
    // An axis-aligned quad from corner positions and corner UVs.
    void addRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                 glm::vec2 uv1 = glm::vec2(0));

    void append(const UiMeshBuilder& other);

    int vertexCount() const { return int(vertices_.size()); }
    int indexCount() const { return int(indices_.size()); }
    int triangleCount() const { return indexCount() / 3; }
    std::vector<UiVertex>& vertices() { return vertices_; }
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

  private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace bramble
