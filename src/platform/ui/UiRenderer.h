#pragma once
#include "platform/ui/UiDrawList.h"

#include <cstdint>
#include <map>
#include <memory>

namespace bramble {

class ShaderProgram;

// Draws a UiDrawList with OpenGL 3.3 core (GLSL kept to what OpenGL ES 3.0 accepts): straight
// alpha blending, no depth, pictures uploaded on first use. Needs a current GL context.
class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool ok() const { return program_ != nullptr; }
    int draw(const UiDrawList& list); // the draw calls it took

  private:
    unsigned textureFor(const UiTexture& t);

    std::unique_ptr<ShaderProgram> program_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    std::map<uint64_t, unsigned> textures_; // by UiTexture::id
};

} // namespace bramble
