#pragma once
#include "platform/ui/UiGraphic.h"

#include <string>

namespace bramble {

// A picture in a rectangle: whole (simple), 9-sliced so that corners keep their size while the
// middle stretches (sliced), or partly shown by a fill amount (filled: a bar or a clock sweep).
class Image : public UiGraphic {
    BRAMBLE_COMPONENT(Image)
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string picture = "white"; // a name in the interface's pictures
    Type type = Type::Simple;
    // Filled: the visible share, the direction and the side it grows from. Horizontal origins are
    // 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;      // sliced: draw the middle patch
    bool preserveAspect = false; // simple and filled: fit the picture's shape inside the rectangle
    // Sliced: border in picture pixels (left, bottom, right, top); zero uses the picture's own.
    glm::vec4 border{0};
    float borderScale = 1; // canvas units per border pixel

    const UiTexture* texture(UiTextureLibrary& library) const override;

    static void declareSettings(Settings<Image>& s) { declareImageSettings(s); }
    // The settings every image shares; images of derived classes call this from their declareSettings.
    template <class T> static void declareImageSettings(Settings<T>& s) {
        s.template add<std::string>("picture", &T::picture);
        declareGraphicSettings(s);
        s.template add<Type>("type", &T::type, {"Simple", "Sliced", "Filled"});
        s.template add<float>("fillAmount", &T::fillAmount);
        s.template add<FillMethod>("fillMethod", &T::fillMethod, {"Horizontal", "Vertical", "Radial360"});
        s.template add<int>("fillOrigin", &T::fillOrigin);
        s.template add<bool>("fillClockwise", &T::fillClockwise);
        s.template add<bool>("fillCenter", &T::fillCenter);
        s.template add<bool>("preserveAspect", &T::preserveAspect);
        s.template add<glm::vec4>("border", &T::border);
        s.template add<float>("borderScale", &T::borderScale);
    }

  protected:
    void populateMesh(UiMeshBuilder& mesh) override;

  private:
    UiBox fitted(const UiTexture* t) const;
    void addSliced(UiMeshBuilder& mesh, const UiTexture* t) const;
    void addFilled(UiMeshBuilder& mesh, const UiBox& box) const;
    void addRadial(UiMeshBuilder& mesh, const UiBox& box, float amount) const;
};

} // namespace bramble
