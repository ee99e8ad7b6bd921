#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace bramble {

struct UiTexture;

// The interface's pictures packed into a few large textures (pages), so that a frame of interface
// takes one draw call however many pictures it shows. Pictures (RGBA, mipmapped) and distance-field
// font atlases (one channel, no mipmaps) go to pages of their own kind. Each picture sits in a cell
// with a gutter of its own edge pixels, aligned so that its first mip levels are its own, so it
// samples as it would alone with clamped edges. Needs a current GL context.
class UiAtlas {
  public:
    // Where a picture went: uv in the page = uv in the picture * scale + offset.
    struct Place {
        int page = -1;
        glm::vec2 scale{1}, offset{0};
    };

    UiAtlas() = default;
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    // Uploads the picture on first use; later calls find it by its id.
    const Place& place(const UiTexture& t);
    unsigned pageTexture(int page) const { return pages_[size_t(page)].texture; }
    bool distanceField(int page) const { return pages_[size_t(page)].distanceField; }
    int pageCount() const { return int(pages_.size()); }
    // The context is gone: forget every page (none is deleted); pictures are placed again as drawn.
    void drop();
    size_t cpuBytesKept() const { return placedBytes_; } // the placed pictures' pixels

    static constexpr int kPictureLevels = 6; // mip levels 0..5 stay each picture's own (cells align to 32)

  private:
    struct Page {
        unsigned texture = 0;
        bool distanceField = false;
        glm::ivec2 size{0};
        int x = 0, y = 0, shelf = 0; // the shelf being filled: its left end, bottom and height
    };
    int newPage(bool distanceField, glm::ivec2 size);
    void upload(const UiTexture& t, const Page& page, glm::ivec2 cell, glm::ivec2 cellSize, int gutter);

    std::vector<Page> pages_;
    std::unordered_map<uint64_t, Place> places_; // by UiTexture::id
    size_t placedBytes_ = 0;
};

} // namespace bramble
