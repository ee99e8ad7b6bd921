#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bramble {

// An RGBA picture in memory (rows top-down); the renderer uploads it on first use.
class Texture {
  public:
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    uint64_t version = 0;

    // A PNG/JPEG/... file through stb_image; null with a message when it can't be read.
    static std::shared_ptr<Texture> load(const std::string& path, std::string& error);
    static std::shared_ptr<Texture> solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
};

using TextureRef = std::shared_ptr<Texture>;

} // namespace bramble
