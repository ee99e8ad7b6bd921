#include "platform/ui/UiAtlas.h"

#include "platform/render/MipChain.h"
#include "platform/ui/UiTexture.h"

#include "platform/render/Gl.h"
#include <SDL.h>

#include <algorithm>

namespace bramble {

namespace {

// Pictures: RGBA pages, each picture 32-aligned in its cell with a 32-texel gutter, so that down to
// mip level 5 it starts on a whole texel with at least one texel of gutter around it. A level's
// pictures fit one page of this size; a larger first page costs the start its allocation.
constexpr glm::ivec2 kPicturePage{1024, 1024};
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

} // namespace

UiAtlas::~UiAtlas() {
    // The window may already be gone at shutdown; then so are its textures.
    if (!SDL_GL_GetCurrentContext()) return;
    for (Page& p : pages_)
        glDeleteTextures(1, &p.texture);
}

void UiAtlas::drop() {
    pages_.clear();
    places_.clear();
    placedBytes_ = 0;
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
    placedBytes_ += t.pixels.size();
    place.page = page;
    place.scale = glm::vec2(t.width, t.height) / glm::vec2(p.size);
    place.offset = glm::vec2(cell + gutter) / glm::vec2(p.size);
    return place;
}

void UiAtlas::upload(const UiTexture& t, const Page& page, glm::ivec2 cell, glm::ivec2 cellSize, int gutter) {
    int channels = page.distanceField ? 1 : 4;
    std::vector<uint8_t> base(size_t(t.width) * size_t(t.height) * size_t(channels));
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            texelAt(t, x, y, channels, &base[(size_t(y) * size_t(t.width) + size_t(x)) * size_t(channels)]);
    int levels = page.distanceField ? 1 : kPictureLevels;
    std::vector<MipChain::Level> below;
    if (levels > 1) below = MipChain::below(t.width, t.height, channels, base.data());
    GLenum format = page.distanceField ? GL_RED : GL_RGBA;
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Every level of the cell is that level of the picture alone with its edge texels repeated out
    // through the gutter: what sampling the picture by itself with clamped edges reads. Past the
    // picture's 1 × 1 level, that level fills the cell.
    std::vector<uint8_t> texels;
    for (int k = 0; k < levels; ++k) {
        int w = t.width, h = t.height;
        const uint8_t* src = base.data();
        if (k > 0 && !below.empty()) {
            const MipChain::Level& l = below[size_t(std::min<size_t>(size_t(k), below.size()) - 1)];
            w = l.width;
            h = l.height;
            src = l.pixels.data();
        }
        glm::ivec2 size = cellSize >> k;
        int g = gutter >> k;
        texels.resize(size_t(size.x) * size_t(size.y) * size_t(channels));
        uint8_t* d = texels.data();
        for (int y = 0; y < size.y; ++y) {
            int sy = std::clamp(y - g, 0, h - 1);
            for (int x = 0; x < size.x; ++x, d += channels)
                std::copy_n(
                    &src[(size_t(sy) * size_t(w) + size_t(std::clamp(x - g, 0, w - 1))) * size_t(channels)],
                    channels, d);
        }
        glTexSubImage2D(GL_TEXTURE_2D, k, cell.x >> k, cell.y >> k, size.x, size.y, format, GL_UNSIGNED_BYTE,
                        texels.data());
    }
}

} // namespace bramble
