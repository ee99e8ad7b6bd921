#pragma once
#include "platform/ui/UiGraphic.h"

#include <optional>
#include <string>

namespace bramble {

class UiFont;

// Text in DejaVu Sans, laid out in its rectangle: size in canvas units, alignment on both axes,
// word wrap at the rectangle's width, bold, and an optional soft dark outline or drop shadow (the
// game's look: white bold text with a soft dark edge). Labels don't catch the pointer by default.
class TextLabel : public UiGraphic {
    BRAMBLE_COMPONENT(TextLabel)
  public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };
    enum class Effect { None, Outline, Shadow };

    TextLabel() { raycastTarget = false; }

    std::string text;
    float fontSize = 48; // height of a line (ascent to descent) in canvas units
    bool bold = false;
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    bool wrap = true;
    float lineSpacing = 1;
    Effect effect = Effect::None;
    Color effectColor{0, 0, 0, 0.6f};
    float effectWidth = 4;           // outline thickness, or how far the shadow spreads
    glm::vec2 effectDistance{3, -5}; // shadow offset in canvas units
    float effectSoftness = 0.5f;     // 0 hard edge .. 1 very soft

    void setText(std::string t) { text = std::move(t); }
    // Width and height the text takes unwrapped (or wrapped at `width` when > 0), in canvas units.
    glm::vec2 preferredSize(float width = 0) const;

    const UiTexture* texture(UiTextureLibrary& library) const override;

    static void declareSettings(Settings<TextLabel>& s) {
        s.add("text", &TextLabel::text);
        declareGraphicSettings(s);
        s.add("fontSize", &TextLabel::fontSize);
        s.add("bold", &TextLabel::bold);
        s.add("alignment", &TextLabel::alignment, {"Left", "Center", "Right"});
        s.add("verticalAlignment", &TextLabel::verticalAlignment, {"Top", "Middle", "Bottom"});
        s.add("wrap", &TextLabel::wrap);
        s.add("lineSpacing", &TextLabel::lineSpacing);
        s.add("effect", &TextLabel::effect, {"None", "Outline", "Shadow"});
        s.add("effectColor", &TextLabel::effectColor);
        s.add("effectWidth", &TextLabel::effectWidth);
        s.add("effectDistance", &TextLabel::effectDistance);
        s.add("effectSoftness", &TextLabel::effectSoftness);
    }

  protected:
    void populateMesh(UiMeshBuilder& mesh) override;

  private:
    struct Line {
        std::u32string text;
        float width = 0; // base pixels
    };
    std::vector<Line> layoutLines(const UiFont& font, float maxWidthBase) const;
    const UiFont* font() const;
    void build(UiMeshBuilder& mesh, const UiFont& f) const;

    // Text rarely changes between frames: the last mesh is kept with everything it was made from.
    struct Made {
        std::string text;
        float fontSize, lineSpacing, effectWidth, effectSoftness;
        bool bold, wrap;
        HAlign alignment;
        VAlign verticalAlignment;
        Effect effect;
        Color color, effectColor;
        glm::vec2 effectDistance, rectMin, rectMax;
        const UiFont* font;
        bool operator==(const Made&) const = default;
    };
    Made made() const;
    std::optional<Made> cachedFor_;
    UiMeshBuilder cache_;
};

} // namespace bramble
