#include "platform/ui/UiAtlas.h"

#include "platform/ui/UiTexture.h"

#include "platform/render/Gl.h"
#include <SDL.h>

#include <algorithm>

namespace bramble {

namespace {

// Pictures: RGBA pages, each picture 32-aligned in its cell with a 32-texel gutter, so that down to
// mip level 5 it starts on a whole texel with at least one texel of gutter around it.
constexpr glm::ivec2 kPicturePage{2048, 2048};
constexpr int kPictureAlign = 32, kPictureGutter = 32;
// Font atlases: one-channel pages, linear filtering only; a texel of gutter is all bilinear reads.
constexpr glm::ivec2 kGlyphPage{2048, 2048};
constexpr int kGlyphAlign = 4, kGlyphGutter = 1;

int roundUp(int v, int to) {
    return (v + to - 1) / to * to;
}

// One texel of the picture as the page's format holds it (what GL would make of a one-channel
// picture in an RGBA texture, or of an RGBA one in a one-channel texture).
void texelAt(const UiTexture& t, int x, int y, int channels, uint8_t* out) {
    const uint8_t* p = &t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * size_t(t.channels)];
    if (channels == 1) {
        out[0] = p[0];
    } else if (t.channels == 1) {
        out[0] = p[0];
        out[1] = out[2] = 0;
        out[3] = 255;
    } else {
        std::copy(p, p + 4, out);
    }
}

// One channel-interleaved image.
struct Image {
    glm::ivec2 size{0};
    int channels = 4;
    std::vector<uint8_t> texels;
    const uint8_t* at(int x, int y) const {
        x = std::clamp(x, 0, size.x - 1);
        y = std::clamp(y, 0, size.y - 1);
        return &texels[(size_t(y) * size_t(size.x) + size_t(x)) * size_t(channels)];
    }
};

// The next mip level: each texel the rounded mean of the (up to) four below it.
Image halve(const Image& src) {
    Image out{glm::max(src.size / 2, glm::ivec2(1)), src.channels, {}};
    out.texels.resize(size_t(out.size.x) * size_t(out.size.y) * size_t(out.channels));
    uint8_t* d = out.texels.data();
    for (int y = 0; y < out.size.y; ++y)
        for (int x = 0; x < out.size.x; ++x)
            for (int c = 0; c < out.channels; ++c)
                *d++ = uint8_t((src.at(2 * x, 2 * y)[c] + src.at(2 * x + 1, 2 * y)[c] +
                                src.at(2 * x, 2 * y + 1)[c] + src.at(2 * x + 1, 2 * y + 1)[c] + 2) /
                               4);
    return out;
}

} // namespace

UiAtlas::~UiAtlas() {
    // The window may already be gone at shutdown; then so are its textures.
    if (!SDL_GL_GetCurrentContext()) return;
    for (Page& p : pages_)
        glDeleteTextures(1, &p.texture);
}

int UiAtlas::newPage(bool distanceField, glm::ivec2 size) {
    Page p;
    p.distanceField = distanceField;
    p.size = size;
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    if (distanceField) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else {
        for (int level = 0; level < kPictureLevels; ++level)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, std::max(1, size.x >> level),
                         std::max(1, size.y >> level), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kPictureLevels - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(p);
    return int(pages_.size()) - 1;
}

const UiAtlas::Place& UiAtlas::place(const UiTexture& t) {
    if (auto it = places_.find(t.id); it != places_.end()) return it->second;
    Place& place = places_[t.id];
    if (t.width <= 0 || t.height <= 0 || (t.channels != 1 && t.channels != 4) ||
        t.pixels.size() < size_t(t.width) * size_t(t.height) * size_t(t.channels))
        return place; // nothing to draw: page -1
    bool sdf = t.distanceField;
    int align = sdf ? kGlyphAlign : kPictureAlign, gutter = sdf ? kGlyphGutter : kPictureGutter;
    glm::ivec2 pageSize = sdf ? kGlyphPage : kPicturePage;
    glm::ivec2 cellSize(roundUp(t.width + 2 * gutter, align), roundUp(t.height + 2 * gutter, align));
    // Only the newest page of a kind takes more cells (shelf packing); one too big gets a page alone.
    int page = -1;
    for (int i = int(pages_.size()) - 1; i >= 0 && page < 0; --i)
        if (pages_[size_t(i)].distanceField == sdf && pages_[size_t(i)].size == pageSize) page = i;
    glm::ivec2 cell(0);
    auto fits = [&](Page& p) {
        if (p.x + cellSize.x > p.size.x) {
            p.y += p.shelf;
            p.x = p.shelf = 0;
        }
        return p.x + cellSize.x <= p.size.x && p.y + cellSize.y <= p.size.y;
    };
    if (cellSize.x > pageSize.x || cellSize.y > pageSize.y) {
        page = newPage(sdf, cellSize);
    } else if (page < 0 || !fits(pages_[size_t(page)])) {
        page = newPage(sdf, pageSize);
    }
    Page& p = pages_[size_t(page)];
    cell = {p.x, p.y};
    p.x += cellSize.x;
    p.shelf = std::max(p.shelf, cellSize.y);
    upload(t, p, cell, cellSize, gutter);
    place.page = page;
    place.scale = glm::vec2(t.width, t.height) / glm::vec2(p.size);
    place.offset = glm::vec2(cell + gutter) / glm::vec2(p.size);
    return place;
}

void UiAtlas::upload(const UiTexture& t, const Page& page, glm::ivec2 cell, glm::ivec2 cellSize, int gutter) {
    Image level{{t.width, t.height}, page.distanceField ? 1 : 4, {}};
    level.texels.resize(size_t(t.width) * size_t(t.height) * size_t(level.channels));
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            texelAt(t, x, y, level.channels,
                    &level.texels[(size_t(y) * size_t(t.width) + size_t(x)) * size_t(level.channels)]);
    GLenum format = page.distanceField ? GL_RED : GL_RGBA;
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Every level of the cell is that level of the picture alone with its edge texels repeated out
    // through the gutter: what sampling the picture by itself with clamped edges reads.
    std::vector<uint8_t> texels;
    int levels = page.distanceField ? 1 : kPictureLevels;
    for (int k = 0; k < levels; ++k) {
        if (k > 0) level = halve(level);
        glm::ivec2 size = cellSize >> k;
        int g = gutter >> k;
        texels.resize(size_t(size.x) * size_t(size.y) * size_t(level.channels));
        uint8_t* d = texels.data();
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x, d += level.channels)
                std::copy_n(level.at(x - g, y - g), level.channels, d);
        glTexSubImage2D(GL_TEXTURE_2D, k, cell.x >> k, cell.y >> k, size.x, size.y, format, GL_UNSIGNED_BYTE,
                        texels.data());
    }
}

} // namespace bramble
