/*
 * Collects vertices and triangle indices for one interface element. The shape helpers append their
 * vertices first and then index them relative to where they landed, so shapes can be added one
 * after another to the same mesh.
 */
#include "platform/ui/UiMeshBuilder.h"

#include <cassert>

namespace bramble {

int UiMeshBuilder::addVertex(glm::vec2 position, glm::vec4 color, glm::vec2 uv0, glm::vec2 uv1) {
    UiVertex v;
    v.position = glm::vec3(position, 0);
    v.color = color;
    v.uv0 = uv0;
    v.uv1 = uv1;
    return addVertex(v);
}

// The vertices must already exist; the assert checks this in debug builds only.
void UiMeshBuilder::addTriangle(int a, int b, int c) {
    assert(a >= 0 && b >= 0 && c >= 0 && a < vertexCount() && b < vertexCount() && c < vertexCount());
    indices_.push_back(uint32_t(a));
    indices_.push_back(uint32_t(b));
    indices_.push_back(uint32_t(c));
}

void UiMeshBuilder::addQuad(const UiVertex (&quad)[4]) {
    int first = vertexCount();
    for (auto& v : quad)
        vertices_.push_back(v);
    // The two triangles share the diagonal from corner 0 to corner 2.
    addTriangle(first, first + 1, first + 2);
    addTriangle(first + 2, first + 3, first);
}

void UiMeshBuilder::addRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 color,
                            glm::vec2 uv1) {
    int a = addVertex(min, color, uvMin, uv1);
    int b = addVertex({min.x, max.y}, color, {uvMin.x, uvMax.y}, uv1);
    int c = addVertex(max, color, uvMax, uv1);
    int d = addVertex({max.x, min.y}, color, {uvMax.x, uvMin.y}, uv1);
    addTriangle(a, b, c);
    addTriangle(c, d, a);
}

// Indices are shifted by the old vertex count: with 4 vertices present, the other mesh's index 2
// becomes 6.
void UiMeshBuilder::append(const UiMeshBuilder& other) {
    auto base = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (uint32_t i : other.indices_)
        indices_.push_back(base + i);
}

} // namespace bramble
