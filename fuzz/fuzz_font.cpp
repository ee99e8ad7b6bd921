// Fonts: the shipped font damaged by the input. The first 3 bytes give the length it is cut to, then
// each 4 bytes overwrite one byte (3 of offset, 1 of value). A font the check passes must read
// without a fault; the reader is compiled in here so that the sanitizers see its reads.
#include "platform/ui/FontCheck.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
const std::vector<unsigned char>& shipped() {
    static const std::vector<unsigned char> font = [] {
        std::ifstream in(BRAMBLE_FUZZ_FONT, std::ios::binary);
        return std::vector<unsigned char>{std::istreambuf_iterator<char>(in), {}};
    }();
    return font;
}
size_t u24(const uint8_t* p) {
    return size_t(p[0]) << 16 | size_t(p[1]) << 8 | p[2];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> font = shipped();
    if (font.empty() || size < 3) return 0;
    font.resize(std::min(font.size(), u24(data) * 64 + 1));
    for (size_t at = 3; at + 4 <= size; at += 4)
        font[u24(data + at) % font.size()] = data[at + 3];
    if (!bramble::fontDamage(font.data(), font.size()).empty()) return 0;
    stbtt_fontinfo info;
    int offset = stbtt_GetFontOffsetForIndex(font.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, font.data(), offset)) return 0;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, 24);
    for (int cp : {32, 63, 65, 103, 233, 0x20AC, 0x2605, 0xFFFF}) {
        int index = stbtt_FindGlyphIndex(&info, cp);
        if (index >= info.numGlyphs) index = 0; // as the game does
        int adv = 0, lsb = 0, w = 0, h = 0, x = 0, y = 0;
        stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
        if (unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, index, 4, 128, 32, &w, &h, &x, &y))
            stbtt_FreeSDF(sdf, nullptr);
        stbtt_GetCodepointKernAdvance(&info, cp, 'V');
    }
    return 0;
}
