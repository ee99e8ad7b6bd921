#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace bramble {

// Colour with straight alpha, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    glm::vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    // The standard HSV to RGB conversion; h, s, v in 0..1.
    static Color fromHSV(float h, float s, float v);
};

// A set of layers (bit n = layer n).
struct LayerMask {
    uint32_t bits = 0;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}
    static constexpr LayerMask all() { return LayerMask(0xffffffffu); }
    static constexpr LayerMask of(int layer) { return LayerMask(1u << layer); }
    bool contains(int layer) const { return (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

class Material;
using MaterialRef = std::shared_ptr<Material>;

// Base of the designer-made data objects (vine styles, bonus plants) kept in assets/data/.
class DataAsset {
  public:
    virtual ~DataAsset() = default;
    std::string assetName;
};
template <class T> using AssetRef = std::shared_ptr<T>;

} // namespace bramble
