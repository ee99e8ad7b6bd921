#pragma once
#include "platform/ui/UiTexture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace bramble {

// A TrueType font baked once into a signed-distance atlas (stb_truetype), so that one atlas draws
// crisp text at any size and gives outlines and soft shadows for free.
class UiFont {
  public:
    struct Glyph {
        float advance = 0;        // in base pixels
        glm::vec2 min{0}, max{0}; // quad relative to the pen on the baseline, y up, base pixels
        glm::vec2 uvMin{0}, uvMax{0};
        bool visible = false;
    };

    static constexpr float basePixels = 48; // the size glyphs are baked at
    static constexpr int padding = 8;       // distance range around each glyph, in atlas pixels

    // Null with a reason when the file can't be read or isn't a font. With `bakedPath`, the atlas
    // written there at build time (writeBaked) is used when it was baked from this very file; the
    // font file stays the truth, so any other file is baked here and now.
    static std::unique_ptr<UiFont> load(const std::string& path, const std::string& name, std::string& error,
                                        const std::string& bakedPath = "");
    bool writeBaked(const std::string& path, std::string& error) const;

    const Glyph& glyph(uint32_t codepoint) const; // unknown characters show as '?'
    float kerning(uint32_t a, uint32_t b) const;  // base pixels
    float ascent() const { return ascent_; }
    float descent() const { return descent_; } // negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    const UiTexture& atlas() const { return atlas_; }
    // Atlas distance units per base pixel (for outline widths).
    float distancePerPixel() const { return 0.5f / float(padding); }

  private:
    UiFont() = default;
    void bake();
    bool readBaked(const std::string& path);
    uint64_t sourceHash_ = 0;
    std::vector<unsigned char> file_;
    std::shared_ptr<void> info_; // stbtt_fontinfo
    float scale_ = 1;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    mutable std::unordered_map<uint64_t, float> kerning_; // looked up once per pair
    Glyph missing_;
    UiTexture atlas_;
};

// Splits UTF-8 into code points; malformed bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

} // namespace bramble
