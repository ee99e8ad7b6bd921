#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace bramble {

struct UiTexture;

// A shading of the interface shader that reads the second texture coordinates as the place within
// the element (0..1 on each axis): a soft sheen from the top, or a vertical gradient.
struct UiShading {
    enum class Kind { None, Sheen, Gradient };
    Kind kind = Kind::None;
    float strength = 0;
    bool operator==(const UiShading&) const = default;
};

// One frame of interface, ready for the GPU: vertices in window pixels (origin bottom-left) with
// the fades and tints multiplied in, and batches of consecutive triangles that share a picture.
struct UiDrawList {
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv0;
        glm::vec2 uv1;
        glm::vec4 color;
    };
    struct Batch {
        const UiTexture* texture = nullptr;
        UiShading shading;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    glm::vec2 screenSize{0};
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

} // namespace bramble
