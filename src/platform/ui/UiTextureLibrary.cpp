#include "platform/ui/UiTextureLibrary.h"

#include "platform/core/Log.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace bramble {

namespace {

// Signed distance to a rounded rectangle centred at the origin (negative inside).
float roundedBoxDistance(glm::vec2 p, glm::vec2 halfSize, float radius) {
    glm::vec2 q = glm::abs(p) - halfSize + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A white picture whose alpha is f(distance to the shape) at each pixel centre.
template <class F> UiTexture whiteShape(std::string name, int size, glm::vec4 border, F alphaAt) {
    UiTexture t;
    t.name = std::move(name);
    t.width = t.height = size;
    t.border = border;
    t.pixels.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            glm::vec2 p = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - glm::vec2(float(size) * 0.5f);
            float a = std::clamp(alphaAt(p), 0.0f, 1.0f);
            uint8_t* px = &t.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = uint8_t(std::lround(a * 255));
        }
    return t;
}

UiTexture builtIn(const std::string& name) {
    if (name == "white") return whiteShape(name, 4, glm::vec4(0), [](glm::vec2) { return 1.0f; });
    if (name == "rounded") {
        // Radius 40 on a 128 square: the border keeps the corners whole when sliced.
        return whiteShape(name, 128, glm::vec4(44),
                          [](glm::vec2 p) { return 0.5f - roundedBoxDistance(p, glm::vec2(63), 40); });
    }
    if (name == "roundedShadow") {
        // The same shape, inset and blurred: its border holds the whole falloff.
        return whiteShape(name, 128, glm::vec4(60), [](glm::vec2 p) {
            float d = roundedBoxDistance(p, glm::vec2(40), 24);
            float t = std::clamp((d + 4) / 24.0f, 0.0f, 1.0f);
            return (1 - t) * (1 - t) * (1 + 2 * t) * 0.9f;
        });
    }
    if (name == "circle")
        return whiteShape(name, 128, glm::vec4(0), [](glm::vec2 p) { return 63.5f - glm::length(p); });
    return {};
}

} // namespace

UiTextureLibrary::UiTextureLibrary(std::string assetDir) : assetDir_(std::move(assetDir)) {}

std::string UiTextureLibrary::fontDirectory() {
    const char* env = std::getenv("BRAMBLE_FONT_DIR");
    return env && *env ? env : BRAMBLE_FONT_DIR;
}

void UiTextureLibrary::add(UiTexture texture) {
    std::string name = texture.name;
    texture.id = UiTexture::nextId(); // a replacement must not reuse a GPU copy of the old one
    textures_[name] = std::make_unique<UiTexture>(std::move(texture));
}

const UiTexture* UiTextureLibrary::get(const std::string& name) {
    if (name.empty()) return get("white");
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    UiTexture t = builtIn(name);
    // Names are plain picture names: nothing that could climb out of the ui folder.
    bool plain = name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
    if (t.pixels.empty() && plain && !assetDir_.empty()) {
        std::string path = assetDir_ + "/ui/" + name + ".png";
        int w = 0, h = 0, n = 0;
        if (unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4)) {
            t.name = name;
            t.width = w;
            t.height = h;
            t.pixels.resize(size_t(w) * size_t(h) * 4);
            for (int row = 0; row < h; ++row) // files go top-down
                std::memcpy(&t.pixels[size_t(row) * size_t(w) * 4],
                            data + size_t(h - 1 - row) * size_t(w) * 4, size_t(w) * 4);
            stbi_image_free(data);
        }
    }
    if (t.pixels.empty()) {
        Log::warning("interface picture not found: " + name);
        textures_[name] = nullptr;
        return nullptr;
    }
    auto& slot = textures_[name];
    slot = std::make_unique<UiTexture>(std::move(t));
    return slot.get();
}

const UiFont* UiTextureLibrary::font(bool bold) {
    int i = bold ? 1 : 0;
    if (!fontTried_[i]) {
        fontTried_[i] = true;
        std::string error;
        std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        fonts_[i] = UiFont::load(fontDirectory() + "/" + file, bold ? "font:bold" : "font:regular", error,
                                 std::string(BRAMBLE_BAKED_FONT_DIR) + "/" + file + ".atlas");
        if (!fonts_[i]) Log::error(error);
    }
    return fonts_[i].get();
}

} // namespace bramble
