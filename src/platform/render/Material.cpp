/*
 * Stores shader properties by name, each with a kind and either a four-component value or a
 * texture. Setters replace the whole entry and bump version_, even when the value is unchanged, so
 * a holder of an older number can tell that a write happened. Getters fall back to defaults and
 * never insert.
 */
#include "platform/render/Material.h"

namespace bramble {

Material::Material(std::string shader_, std::string name_)
    : name(std::move(name_)), shader(std::move(shader_)) {}

void Material::setColor(const std::string& p, Color c) {
    props_[p] = {Kind::Color, c.vec(), nullptr};
    ++version_;
}

void Material::setVector(const std::string& p, glm::vec4 v) {
    props_[p] = {Kind::Vector, v, nullptr};
    ++version_;
}

void Material::setFloat(const std::string& p, float f) {
    // Only x carries the number, so reading this property as a vector gives (f, 0, 0, 0).
    props_[p] = {Kind::Float, glm::vec4(f, 0, 0, 0), nullptr};
    ++version_;
}

void Material::setTexture(const std::string& p, TextureRef t) {
    props_[p] = {Kind::Texture, glm::vec4(0), std::move(t)};
    ++version_;
}

Color Material::getColor(const std::string& p) const {
    auto it = props_.find(p);
    // Only textures count as a mismatch; vectors and floats are read as colours from the same four
    // components.
    if (it == props_.end() || it->second.kind == Kind::Texture)
        return p == "_Color" ? Color::white() : Color::clear();
    return Color(it->second.value);
}

glm::vec4 Material::getVector(const std::string& p) const {
    auto it = props_.find(p);
    return it == props_.end() || it->second.kind == Kind::Texture ? glm::vec4(0) : it->second.value;
}

float Material::getFloat(const std::string& p) const {
    auto it = props_.find(p);
    return it == props_.end() || it->second.kind == Kind::Texture ? 0.0f : it->second.value.x;
}

TextureRef Material::getTexture(const std::string& p) const {
    auto it = props_.find(p);
    // No kind test is needed, since the other setters store a null texture.
    return it == props_.end() ? nullptr : it->second.texture;
}

} // namespace bramble
