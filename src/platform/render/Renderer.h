#pragma once
#include "platform/render/RenderStats.h"

#include <glm/glm.hpp>

namespace bramble {

class World;
struct PlatformOptions;

// Draws a world's scene with OpenGL 3.3 core: sky, shadow map, instanced mesh batches, lines and
// particles, seen from the main camera. Needs a current context for its whole life.
class Renderer {
  public:
    Renderer(World& world, const PlatformOptions& options);
    ~Renderer();
    void render(glm::ivec2 drawableSize);
    const RenderStats& stats() const { return stats_; }

  private:
    World& world_;
    RenderStats stats_;
};

} // namespace bramble
