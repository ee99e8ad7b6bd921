#include "platform/render/MipChain.h"

#include "platform/render/Gl.h"

#include <algorithm>

namespace bramble {

std::vector<MipChain::Level> MipChain::below(int width, int height, int channels, const uint8_t* pixels) {
    std::vector<Level> levels;
    if (width <= 0 || height <= 0 || channels <= 0 || !pixels) return levels;
    const uint8_t* src = pixels;
    int sw = width, sh = height;
    while (sw > 1 || sh > 1) {
        Level l;
        l.width = std::max(1, sw / 2);
        l.height = std::max(1, sh / 2);
        l.pixels.resize(size_t(l.width) * size_t(l.height) * size_t(channels));
        // A side of 1 stays 1: both taps read the same row or column.
        int dx = sw > 1 ? 1 : 0, dy = sh > 1 ? 1 : 0;
        auto at = [&](int x, int y, int c) {
            return unsigned(src[(size_t(y) * size_t(sw) + size_t(x)) * size_t(channels) + size_t(c)]);
        };
        for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) {
                int x0 = x * (dx + 1), y0 = y * (dy + 1);
                for (int c = 0; c < channels; ++c) {
                    unsigned sum =
                        at(x0, y0, c) + at(x0 + dx, y0, c) + at(x0, y0 + dy, c) + at(x0 + dx, y0 + dy, c);
                    l.pixels[(size_t(y) * size_t(l.width) + size_t(x)) * size_t(channels) + size_t(c)] =
                        uint8_t((sum + 2) / 4);
                }
            }
        levels.push_back(std::move(l));
        src = levels.back().pixels.data();
        sw = levels.back().width;
        sh = levels.back().height;
    }
    return levels;
}

void MipChain::upload(int width, int height, int channels, const uint8_t* pixels, bool mipmapped) {
    GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    int level = 0;
    if (mipmapped)
        for (const Level& l : below(width, height, channels, pixels))
            glTexImage2D(GL_TEXTURE_2D, ++level, internal, l.width, l.height, 0, format, GL_UNSIGNED_BYTE,
                         l.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

} // namespace bramble
