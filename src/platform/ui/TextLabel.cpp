/*
 * Breaks UTF-8 text into lines and turns them into one textured rectangle per visible glyph.
 * layoutLines measures in the font's base pixels, and both preferredSize and build scale its
 * result by fontSize / basePixels, so measured and drawn text agree. populateMesh rebuilds the
 * mesh only when something recorded in Made has changed, and otherwise appends the cached one.
 */
#include "platform/ui/TextLabel.h"

#include "platform/ui/UiFont.h"
#include "platform/ui/UiTextureLibrary.h"

#include <algorithm>

namespace bramble {

const UiFont* TextLabel::font() const {
    UiTextureLibrary* lib = library();
    return lib ? lib->font(bold) : nullptr;
}

const UiTexture* TextLabel::texture(UiTextureLibrary& library) const {
    const UiFont* f = library.font(bold);
    return f ? &f->atlas() : nullptr;
}

// maxWidth is in base pixels, and zero or less turns wrapping off. The result has at least one
// line: empty text gives one empty line, and a final newline adds another.
std::vector<TextLabel::Line> TextLabel::layoutLines(const UiFont& font, float maxWidth) const {
    std::vector<Line> lines;
    std::u32string all = decodeUtf8(text);
    size_t start = 0;
    std::vector<float> penAt; // pen position before each character of the paragraph
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view para(all.data() + start, end - start);
        // Running sums make the width of any stretch one subtraction: advances 10, 12 and 8
        // without kerning give 0, 10, 22, 30, so the last two characters take 30 - 10 = 20.
        penAt.assign(para.size() + 1, 0);
        for (size_t i = 0; i < para.size(); ++i)
            penAt[i + 1] = penAt[i] + font.glyph(para[i]).advance +
                           (i + 1 < para.size() ? font.kerning(para[i], para[i + 1]) : 0);
        // Greedy wrap at spaces; a word longer than the line stays whole.
        size_t from = 0;
        while (true) {
            auto widthTo = [&](size_t to) { return penAt[to] - penAt[from]; };
            if (maxWidth <= 0 || widthTo(para.size()) <= maxWidth) {
                lines.push_back({std::u32string(para.substr(from)), widthTo(para.size())});
                break;
            }
            size_t cut = std::u32string::npos;
            // Starting one past from keeps each line at least one character long, so the loop
            // moves forward even when a line begins with a space.
            for (size_t i = from + 1; i < para.size(); ++i) {
                if (para[i] != U' ') continue;
                bool fits = widthTo(i) <= maxWidth;
                // Keeps the last space that fits. With 10 per character and a limit of 60, "aa bb
                // cc" has spaces at 20 and 50, so it breaks into "aa bb" and "cc".
                if (fits || cut == std::u32string::npos) cut = i; // a first word too long stays whole
                if (!fits) break;
            }
            if (cut == std::u32string::npos) {
                lines.push_back({std::u32string(para.substr(from)), widthTo(para.size())});
                break;
            }
            lines.push_back({std::u32string(para.substr(from, cut - from)), widthTo(cut)});
            // The space at the break belongs to neither line.
            from = cut + 1;
        }
        start = end + 1;
    }
    return lines;
}

glm::vec2 TextLabel::preferredSize(float width) const {
    const UiFont* f = font();
    if (!f || fontSize <= 0) return glm::vec2(0);
    float k = fontSize / UiFont::basePixels;
    auto lines = layoutLines(*f, width > 0 ? width / k : 0);
    float w = 0;
    for (auto& l : lines)
        w = std::max(w, l.width);
    // Steps lie between lines, so three lines take two, plus one ascent-to-descent height: with
    // line height 60, spacing 1, ascent 40 and descent -10, 120 + 50 = 170.
    float h = float(lines.size() - 1) * f->lineHeight() * lineSpacing + f->ascent() - f->descent();
    return glm::vec2(w, h) * k;
}

// Must hold every value that build reads, in the order Made declares them; a setting left out
// would leave the old mesh in use after it changes.
TextLabel::Made TextLabel::made() const {
    return {text,           fontSize,   lineSpacing,       effectWidth, effectSoftness, bold,
            wrap,           alignment,  verticalAlignment, effect,      color,          effectColor,
            effectDistance, rect().min, rect().max,        font()};
}

void TextLabel::populateMesh(UiMeshBuilder& mesh) {
    const UiFont* f = font();
    if (!f || text.empty() || fontSize <= 0) return;
    Made now = made();
    if (cachedFor_ != now) {
        cache_.clear();
        build(cache_, *f);
        cachedFor_ = std::move(now);
    }
    mesh.append(cache_);
}

void TextLabel::build(UiMeshBuilder& mesh, const UiFont& font) const {
    const UiFont* f = &font;
    const UiBox& r = rect();
    float k = fontSize / UiFont::basePixels;
    auto lines = layoutLines(*f, wrap ? r.size().x / k : 0);
    float lineStep = f->lineHeight() * lineSpacing * k;
    float block = float(lines.size() - 1) * lineStep + (f->ascent() - f->descent()) * k;
    // top is the upper edge of the first line. Text taller than the rectangle spills over below,
    // above or equally on both sides, by alignment.
    float top = verticalAlignment == VAlign::Top      ? r.max.y
                : verticalAlignment == VAlign::Bottom ? r.min.y + block
                                                      : r.center().y + block * 0.5f;
    // Distance-field units per canvas unit at this size; uv1 carries (edge shift, softness).
    float perUnit = f->distancePerPixel() / k;
    float maxShift = 0.45f;
    glm::vec2 plain(0, 0);
    // With perUnit 0.05 an effectWidth of 4 shifts the edge by 0.2, while 12 would give 0.6 and is
    // held at 0.45.
    glm::vec2 fx(std::min(effectWidth * perUnit, maxShift), std::clamp(effectSoftness, 0.0f, 1.0f) * 0.25f);

    auto emit = [&](glm::vec2 shift, glm::vec4 col, glm::vec2 params) {
        float baseline = top - f->ascent() * k;
        for (auto& line : lines) {
            float w = line.width * k;
            float x = alignment == HAlign::Left    ? r.min.x
                      : alignment == HAlign::Right ? r.max.x - w
                                                   : r.center().x - w * 0.5f;
            for (size_t i = 0; i < line.text.size(); ++i) {
                const UiFont::Glyph& g = f->glyph(line.text[i]);
                // Glyphs without a picture still advance the pen below.
                if (g.visible) {
                    glm::vec2 pen(x, baseline);
                    mesh.addRect(pen + g.min * k + shift, pen + g.max * k + shift, g.uvMin, g.uvMax, col,
                                 params);
                }
                x += g.advance * k;
                // The same kerning as in layoutLines, so each line ends where its measured width
                // says.
                if (i + 1 < line.text.size()) x += f->kerning(line.text[i], line.text[i + 1]) * k;
            }
            baseline -= lineStep;
        }
    };
    // The effect fades with the text: alpha 0.6 under a text alpha of 0.5 becomes 0.3.
    glm::vec4 effectCol = effectColor.vec() * glm::vec4(1, 1, 1, color.a);
    if (effect == Effect::Outline) emit(glm::vec2(0), effectCol, fx);
    if (effect == Effect::Shadow) emit(effectDistance, effectCol, fx);
    // Added last so that the letters cover their outline or shadow.
    emit(glm::vec2(0), color.vec(), plain);
}

} // namespace bramble
