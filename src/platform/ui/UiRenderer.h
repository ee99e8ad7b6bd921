#pragma once
#include "platform/ui/UiDrawList.h"

#include <cstdint>
#include <map>

namespace bramble {

// Draws a UiDrawList with OpenGL 3.3 core (GLSL kept to what OpenGL ES 3.0 accepts): straight
// alpha blending, no depth, pictures uploaded on first use. Needs a current GL context.
class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool ok() const { return program_ != 0; }
    void draw(const UiDrawList& list);

  private:
    unsigned textureFor(const UiTexture& t);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
    int screenLoc_ = -1, distanceLoc_ = -1, samplerLoc_ = -1, shadingLoc_ = -1, strengthLoc_ = -1;
    std::map<uint64_t, unsigned> textures_; // by UiTexture::id
};

} // namespace bramble
