#pragma once
#include "platform/render/GpuResources.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiDrawList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bramble {

class ShaderProgram;

// Draws a UiDrawList with OpenGL 3.3 core (GLSL kept to what OpenGL ES 3.0 accepts): straight
// alpha blending, no depth, pictures packed into the atlas on first use. Whether a vertex reads a
// picture or a distance field, and its shading, travel with the vertex, so the list's batches merge
// into one draw call per pair of atlas pages. Needs a current GL context; given the context's
// resources, it rebuilds its GL objects after a lost context.
class UiRenderer final : GpuResources::Owner {
  public:
    explicit UiRenderer(std::shared_ptr<GpuResources> resources = nullptr);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool ok() const { return program_ != nullptr; }
    int draw(const UiDrawList& list); // the draw calls it took

  private:
    struct Vertex {
        glm::vec2 position, uv, params;
        glm::vec4 color;
        glm::vec3 mode; // 1 for a distance field, the shading's kind, its strength
    };
    // Consecutive triangles that read the same pages (-1: no picture, or no text, among them).
    struct Run {
        int pictures = -1, glyphs = -1;
        uint32_t firstIndex = 0, indexCount = 0;
    };

    void makeObjects();
    void dropGpu() override;
    void rebuildGpu() override { makeObjects(); }
    size_t cpuBytesKept() const override { return atlas_.cpuBytesKept(); }

    std::shared_ptr<GpuResources> resources_;
    std::unique_ptr<ShaderProgram> program_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    UiAtlas atlas_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
};

} // namespace bramble
