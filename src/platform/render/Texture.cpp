/*
 * Makes textures in memory, from an image file or a single colour, as tightly packed RGBA bytes
 * without touching GL.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

namespace bramble {

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The 4 forces four channels whatever the file holds (n gets its own count), so a 2x3 picture
    // gives 24 bytes.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "texture " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = path;
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<Texture> Texture::solid(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    auto t = std::make_shared<Texture>();
    t->name = "solid";
    t->width = t->height = 1;
    t->pixels = {r, g, b, a};
    return t;
}

} // namespace bramble
