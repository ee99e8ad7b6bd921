#pragma once
#include "platform/ui/Image.h"

#include <array>

namespace bramble::UI {

// An image that, when sliced, builds the nine-slice mesh itself and gives every vertex a second set
// of texture coordinates: its place within the image's padded rectangle, (0, 0) at the lower left
// to (1, 1) at the upper right, whatever the borders. The first set keeps the picture's slicing.
// Every other case (no picture, a picture without borders, simple or filled) is the base image's.
// `shading` picks how the interface shader lights the image from those coordinates.
class Image2 : public Image {
    BRAMBLE_COMPONENT(Image2)
  public:
    enum class Shading { None, Sheen, Gradient };
    Shading shadingKind = Shading::Sheen;
    float shadingStrength = 0.3f;

    static void declareSettings(Settings<Image2>& s) {
        declareImageSettings(s);
        s.add("shading", &Image2::shadingKind, {"None", "Sheen", "Gradient"});
        s.add("shadingStrength", &Image2::shadingStrength);
    }

    UiShading shading() const override;

    // The nine-slice mesh; falls back to the base image's mesh when the picture has no border.
    void GenerateSlicedSprite(UiMeshBuilder& toFill);
    // The border widths (left, bottom, right, top) fitted to `adjustedRect`: scaled with it from
    // the image's own rectangle, then shrunk in proportion on an axis where they would overlap.
    glm::vec4 GetAdjustedBorders(glm::vec4 borders, const UiBox& adjustedRect) const;
    // Appends one quad: bottom-left, top-left, top-right, bottom-right; triangles (0 1 2) (2 3 0).
    static void AddQuad(UiMeshBuilder& vertexHelper, glm::vec2 posMin, glm::vec2 posMax, glm::u8vec4 color,
                        glm::vec2 uvMin, glm::vec2 uvMax, glm::vec2 uv2Min, glm::vec2 uv2Max);

  protected:
    void populateMesh(UiMeshBuilder& mesh) override;

  private:
    // Shared by every instance: meshes are rebuilt one at a time on the main loop, and a rebuild
    // allocates nothing of its own.
    static std::array<glm::vec2, 4> s_VertScratch;
    static std::array<glm::vec2, 4> s_UVScratch;
    static std::array<glm::vec2, 4> s_UV2Scratch;
};

} // namespace bramble::UI
