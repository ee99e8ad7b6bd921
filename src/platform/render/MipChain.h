#pragma once
#include <cstdint>
#include <vector>

namespace bramble {

// A picture's smaller levels, box-filtered on the CPU. Software GL makes glGenerateMipmap a blit
// whose shaders it compiles on first use: tens of milliseconds of a start, for pictures this small.
class MipChain {
  public:
    struct Level {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };

    // Levels 1 and on, down to 1 × 1, with GL's sizes (halved and rounded down, at least 1). Each
    // pixel is the rounded mean of the 2 × 2 (or 2 × 1 where a side is 1) pixels above it; an odd
    // side's last row or column is left out, as GL allows.
    static std::vector<Level> below(int width, int height, int channels, const uint8_t* pixels);

    // Uploads `pixels` as level 0 of the bound 2D texture and, when `mipmapped`, every level below.
    // `channels` is 1 (GL_R8) or 4 (GL_RGBA8); rows as GL reads them, tightly packed.
    static void upload(int width, int height, int channels, const uint8_t* pixels, bool mipmapped);
};

} // namespace bramble
