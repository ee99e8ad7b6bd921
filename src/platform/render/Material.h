#pragma once
#include "platform/core/Values.h"
#include "platform/render/Texture.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace bramble {

// A shader and its named properties. Property names are the shader's uniform names ("_Color",
// "_EmissionColor", "_Offset", "_MainTex", ...), so any shader can take any property.
// Renderers share materials; MeshRenderer::material() makes a renderer's own copy on first write.
class Material {
  public:
    enum class Kind { Color, Vector, Float, Texture };
    struct Property {
        Kind kind = Kind::Float;
        glm::vec4 value{0}; // colours and vectors; x holds a float
        TextureRef texture;
    };

    explicit Material(std::string shader = "Lit", std::string name = "");

    std::string name;
    std::string shader;
    bool transparent = false; // blended, drawn after opaque things, no depth writes
    bool twoSided = false;    // both faces drawn (no culling)

    void setColor(const std::string& property, Color c);
    void setVector(const std::string& property, glm::vec4 v);
    void setFloat(const std::string& property, float f);
    void setTexture(const std::string& property, TextureRef t);
    // Missing properties read as the shaders' defaults: "_Color" white, other colours, vectors and
    // floats zero, no texture.
    Color getColor(const std::string& property) const;
    glm::vec4 getVector(const std::string& property) const;
    float getFloat(const std::string& property) const;
    TextureRef getTexture(const std::string& property) const;
    bool hasProperty(const std::string& property) const { return props_.count(property) > 0; }

    // The main colour, "_Color".
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }

    const std::map<std::string, Property, std::less<>>& properties() const { return props_; }
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
    uint64_t version() const { return version_; } // bumped on every write

  private:
    std::map<std::string, Property, std::less<>> props_;
    uint64_t version_ = 0;
};

} // namespace bramble
