#include "platform/ui/UiFont.h"

#include "platform/ui/FontCheck.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace bramble {

namespace {

std::vector<uint32_t> bakedCodepoints() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c)
        cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c)
        cps.push_back(c);
    for (uint32_t c : {0x2014u, 0x2022u, 0x2026u, 0x20ACu, 0x2713u, 0x2605u, 0x2190u, 0x2192u, 0x00D7u})
        cps.push_back(c);
    return cps;
}

// Xors in each byte, then multiplies, relying on unsigned wrap-around. The results are stored in
// baked files, so changing a constant or the order of steps makes readBaked() reject the files
// already written.
uint64_t fnv1a(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (char c : bytes) {
        // char may be signed; without the cast a byte from 0x80 up would sign-extend and disturb
        // the high bits too.
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
    return fnv1a(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

std::unique_ptr<UiFont> UiFont::load(const std::string& path, const std::string& name, std::string& error,
                                     const std::string& bakedPath) {
    // One read of the whole file: a character at a time took over a millisecond per font of the start.
    std::error_code failed;
    uintmax_t size = std::filesystem::file_size(path, failed); // fails for a folder, too
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<UiFont> font(new UiFont());
    if (!failed && in) {
        font->file_.resize(size_t(size));
        in.read(reinterpret_cast<char*>(font->file_.data()), std::streamsize(size));
    }
    if (failed || !in) {
        error = "cannot read font " + path;
        return nullptr;
    }
    if (std::string why = fontDamage(font->file_.data(), font->file_.size()); !why.empty()) {
        error = "damaged font " + path + ": " + why;
        return nullptr;
    }
    auto info = std::make_shared<stbtt_fontinfo>();
    const unsigned char* data = font->file_.data();
    int offset = font->file_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(info.get(), data, offset)) {
        error = "not a TrueType font: " + path;
        return nullptr;
    }
    font->info_ = info;
    font->scale_ = stbtt_ScaleForPixelHeight(info.get(), basePixels);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
    font->ascent_ = float(asc) * font->scale_;
    font->descent_ = float(desc) * font->scale_;
    font->lineGap_ = float(gap) * font->scale_;
    font->sourceHash_ = fnv1a(font->file_);
    font->atlas_.name = name;
    if (bakedPath.empty() || !font->readBaked(bakedPath)) font->bake();
    auto q = font->glyphs_.find('?');
    if (q != font->glyphs_.end()) font->missing_ = q->second;
    return font;
}

void UiFont::bake() {
    auto* info = static_cast<stbtt_fontinfo*>(info_.get());
    // Bake every glyph's distance field, then shelf-pack them into one atlas.
    struct Baked {
        uint32_t cp;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        std::vector<unsigned char> sdf;
    };
    std::vector<Baked> baked;
    const unsigned char onEdge = 128;
    const float distScale = float(onEdge) / float(padding);
    for (uint32_t cp : bakedCodepoints()) {
        int index = stbtt_FindGlyphIndex(info, int(cp));
        if (index >= info->numGlyphs)
            index = 0; // a map naming glyphs the font lacks: its metrics would overrun
        if (index == 0 && cp != '?') continue;
        Baked b;
        b.cp = cp;
        unsigned char* sdf =
            stbtt_GetGlyphSDF(info, scale_, index, padding, onEdge, distScale, &b.w, &b.h, &b.xoff, &b.yoff);
        if (sdf) {
            b.sdf.assign(sdf, sdf + size_t(b.w) * size_t(b.h));
            stbtt_FreeSDF(sdf, nullptr);
        }
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(info, index, &adv, &lsb);
        Glyph g;
        g.advance = float(adv) * scale_;
        glyphs_[cp] = g;
        baked.push_back(std::move(b));
    }
    const int atlasWidth = 1024;
    int x = 1, y = 1, shelf = 0;
    std::vector<glm::ivec2> at(baked.size());
    for (size_t i = 0; i < baked.size(); ++i) {
        if (x + baked[i].w + 1 > atlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        at[i] = {x, y};
        x += baked[i].w + 1;
        shelf = std::max(shelf, baked[i].h);
    }
    int atlasHeight = 64;
    while (atlasHeight < y + shelf + 1)
        atlasHeight *= 2;
    UiTexture& t = atlas_;
    t.width = atlasWidth;
    t.height = atlasHeight;
    t.channels = 1;
    t.distanceField = true;
    t.pixels.assign(size_t(atlasWidth) * size_t(atlasHeight), 0);
    for (size_t i = 0; i < baked.size(); ++i) {
        const Baked& b = baked[i];
        Glyph& g = glyphs_[b.cp];
        if (b.sdf.empty()) continue;
        // stb rows go top-down; the atlas goes bottom-up, so the glyph's top row lands highest.
        for (int row = 0; row < b.h; ++row) {
            int dst = at[i].y + (b.h - 1 - row);
            std::memcpy(&t.pixels[size_t(dst) * size_t(atlasWidth) + size_t(at[i].x)],
                        &b.sdf[size_t(row) * size_t(b.w)], size_t(b.w));
        }
        g.visible = true;
        g.min = {float(b.xoff), float(-(b.yoff + b.h))};
        g.max = {float(b.xoff + b.w), float(-b.yoff)};
        g.uvMin = {float(at[i].x) / float(atlasWidth), float(at[i].y) / float(atlasHeight)};
        g.uvMax = {float(at[i].x + b.w) / float(atlasWidth), float(at[i].y + b.h) / float(atlasHeight)};
    }
}

// A baked atlas: a header naming what it was baked from and how, the glyphs, then the pixels.
namespace {

constexpr char kBakedMagic[8] = {'B', 'R', 'F', 'O', 'N', 'T', '0', '1'};

// Written and read as raw memory, so field order, types and byte order are the file format; a
// change here needs a new magic.
struct BakedHeader {
    char magic[8];
    uint64_t sourceHash;
    uint64_t codepointsHash;
    float basePixels;
    int32_t padding, width, height, glyphs;
};

struct BakedGlyph {
    uint32_t codepoint;
    int32_t visible;
    float advance, min[2], max[2], uvMin[2], uvMax[2];
};

uint64_t codepointsHash() {
    auto cps = bakedCodepoints();
    return fnv1a(std::string_view(reinterpret_cast<const char*>(cps.data()), cps.size() * sizeof(uint32_t)));
}

} // namespace

bool UiFont::readBaked(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    BakedHeader h{};
    // A file that is missing or too short fails here as well, and load() then bakes.
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
    // The size limits are checked before anything is allocated from them.
    if (std::memcmp(h.magic, kBakedMagic, sizeof kBakedMagic) != 0 || h.sourceHash != sourceHash_ ||
        h.codepointsHash != codepointsHash() || h.basePixels != basePixels || h.padding != padding ||
        h.width <= 0 || h.height <= 0 || h.width > 8192 || h.height > 8192 || h.glyphs < 0 ||
        h.glyphs > 65536)
        return false;
    std::vector<BakedGlyph> glyphs(size_t(h.glyphs));
    std::vector<unsigned char> pixels(size_t(h.width) * size_t(h.height));
    if (!in.read(reinterpret_cast<char*>(glyphs.data()),
                 std::streamsize(glyphs.size() * sizeof(BakedGlyph))) ||
        !in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size())))
        return false;
    for (const BakedGlyph& b : glyphs) {
        Glyph& g = glyphs_[b.codepoint];
        g.visible = b.visible != 0;
        g.advance = b.advance;
        g.min = {b.min[0], b.min[1]};
        g.max = {b.max[0], b.max[1]};
        g.uvMin = {b.uvMin[0], b.uvMin[1]};
        g.uvMax = {b.uvMax[0], b.uvMax[1]};
    }
    atlas_.width = h.width;
    atlas_.height = h.height;
    atlas_.channels = 1;
    atlas_.distanceField = true;
    atlas_.pixels = std::move(pixels);
    return true;
}

// Writes header, glyphs and pixels in the order readBaked() takes them. The map's arbitrary glyph
// order doesn't matter, since each record carries its code point.
bool UiFont::writeBaked(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    BakedHeader h{};
    std::memcpy(h.magic, kBakedMagic, sizeof kBakedMagic);
    h.sourceHash = sourceHash_;
    h.codepointsHash = codepointsHash();
    h.basePixels = basePixels;
    h.padding = padding;
    h.width = atlas_.width;
    h.height = atlas_.height;
    h.glyphs = int32_t(glyphs_.size());
    std::vector<BakedGlyph> glyphs;
    for (auto& [cp, g] : glyphs_)
        glyphs.push_back({cp,
                          g.visible ? 1 : 0,
                          g.advance,
                          {g.min.x, g.min.y},
                          {g.max.x, g.max.y},
                          {g.uvMin.x, g.uvMin.y},
                          {g.uvMax.x, g.uvMax.y}});
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(glyphs.data()),
              std::streamsize(glyphs.size() * sizeof(BakedGlyph)));
    out.write(reinterpret_cast<const char*>(atlas_.pixels.data()), std::streamsize(atlas_.pixels.size()));
    if (!out) error = "cannot write " + path;
    return bool(out);
}

const UiFont::Glyph& UiFont::glyph(uint32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? missing_ : it->second;
}

float UiFont::kerning(uint32_t a, uint32_t b) const {
    // The pair is ordered: 'A' (0x41) then 'V' (0x56) gives 0x4100000056, while 'V' then 'A' has
    // its own entry.
    uint64_t key = (uint64_t(a) << 32) | b;
    if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
    auto* info = static_cast<stbtt_fontinfo*>(info_.get());
    float k = float(stbtt_GetCodepointKernAdvance(info, int(a), int(b))) * scale_;
    // Zero results are cached too. This const method writes to the map, so simultaneous calls from
    // several threads need a lock outside.
    kerning_.emplace(key, k);
    return k;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        // The lead byte gives the number of continuation bytes, or -1 if it can't start a
        // character. E2 82 AC has two: the mask 0x0F leaves 2, then 0x82, then 0x20AC.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The sign is tested first because -1 would wrap as size_t. A sequence cut off by the end
        // of the text yields one U+FFFD for each leftover byte.
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = uint8_t(s[i + size_t(k)]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so what follows is decoded afresh: E2 41 42 gives U+FFFD,
            // 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

} // namespace bramble
