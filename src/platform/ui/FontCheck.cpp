#include "platform/ui/FontCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace bramble {

namespace {

// A byte range of the file; every read is tested against it, so a check never reads out of bounds.
struct Span {
    const unsigned char* base = nullptr;
    size_t size = 0;
    bool fits(size_t at, size_t n) const { return at <= size && n <= size - at; }
    uint32_t u16(size_t at) const { return fits(at, 2) ? uint32_t(base[at] << 8 | base[at + 1]) : 0; }
    uint32_t u32(size_t at) const { return fits(at, 4) ? u16(at) << 16 | u16(at + 2) : 0; }
    Span sub(size_t at) const { return fits(at, 0) ? Span{base + at, size - at} : Span{}; }
};

struct Checker {
    Span file;
    std::map<std::string, Span, std::less<>> tables;
    uint32_t numGlyphs = 0;
    std::string why;

    bool fail(std::string w) {
        if (why.empty()) why = std::move(w);
        return false;
    }
    bool need(bool ok, const char* table, const char* what) {
        return ok || fail(std::string("its ") + table + " table is damaged (" + what + ")");
    }

    bool directory() {
        size_t start = 0;
        if (file.fits(0, 4) && std::memcmp(file.base, "ttcf", 4) == 0) {
            if (!file.fits(0, 16)) return fail("it is shorter than a font collection's header");
            start = file.u32(12);
        }
        if (!file.fits(start, 12)) return fail("it is shorter than a font's header");
        uint32_t count = file.u16(start + 4);
        if (!file.fits(start + 12, size_t(count) * 16))
            return fail("its table directory runs past the end of the file");
        for (uint32_t i = 0; i < count; ++i) {
            size_t rec = start + 12 + size_t(i) * 16;
            std::string tag(reinterpret_cast<const char*>(file.base + rec), 4);
            for (char& ch : tag)
                if (ch < ' ' || ch > '~') ch = '?'; // it goes into a message
            uint32_t off = file.u32(rec + 8), len = file.u32(rec + 12);
            if (!file.fits(off, len))
                return fail("its " + tag + " table runs past the end of the file (" +
                            std::to_string(uint64_t(off) + len) + " of " + std::to_string(file.size) +
                            " bytes)");
            tables.emplace(tag, Span{file.base + off, len});
        }
        for (const char* t : {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf"})
            if (!tables.count(t)) return fail(std::string("it has no ") + t + " table");
        return true;
    }

    bool glyphs() {
        Span head = tables["head"], maxp = tables["maxp"], loca = tables["loca"], glyf = tables["glyf"];
        if (!need(head.fits(0, 54), "head", "short")) return false;
        uint32_t format = head.u16(50);
        if (!need(format <= 1, "head", "location format")) return false;
        if (!need(maxp.fits(0, 6), "maxp", "short")) return false;
        numGlyphs = maxp.u16(4);
        size_t entry = format ? 4 : 2;
        if (!need(loca.fits(0, (size_t(numGlyphs) + 1) * entry), "loca", "fewer entries than glyphs"))
            return false;
        std::vector<Span> shapes(numGlyphs);
        for (uint32_t g = 0; g < numGlyphs; ++g) {
            size_t at = size_t(g) * entry;
            size_t a = format ? loca.u32(at) : size_t(loca.u16(at)) * 2;
            size_t b = format ? loca.u32(at + 4) : size_t(loca.u16(at + 2)) * 2;
            if (!need(a <= b && glyf.fits(a, b - a), "loca", "a glyph outside glyf")) return false;
            shapes[g] = Span{glyf.base + a, b - a};
        }
        std::vector<int> depth(numGlyphs, -1);
        for (uint32_t g = 0; g < numGlyphs; ++g)
            if (!shape(shapes, depth, g, 0)) return false;
        return true;
    }

    // One glyph's outline as the reader walks it; composites to a bounded depth, so a glyph made of
    // itself is refused rather than recursed into for ever.
    bool shape(const std::vector<Span>& shapes, std::vector<int>& depth, uint32_t g, int level) {
        if (level > 8) return fail("its glyph " + std::to_string(g) + " is built of itself");
        if (depth[g] >= 0) return true;
        Span s = shapes[g];
        if (s.size == 0) return depth[g] = 0, true;
        if (!need(s.fits(0, 10), "glyf", "a glyph shorter than its header")) return false;
        // The reader sizes a glyph's picture from its box: one turned inside out asks for all memory.
        bool boxUpright = int16_t(s.u16(2)) <= int16_t(s.u16(6)) && int16_t(s.u16(4)) <= int16_t(s.u16(8));
        if (!need(boxUpright, "glyf", "a glyph's box inside out")) return false;
        auto contours = int16_t(s.u16(0));
        if (contours >= 0) {
            size_t n = size_t(contours);
            if (!need(s.fits(10, n * 2 + 2), "glyf", "contour ends")) return false;
            uint32_t points = 0;
            for (size_t c = 0; c < n; ++c) {
                uint32_t end = s.u16(10 + c * 2) + 1;
                if (!need(end > points, "glyf", "contour ends out of order")) return false;
                points = end;
            }
            size_t at = 12 + n * 2 + s.u16(10 + n * 2), xBytes = 0, yBytes = 0;
            for (uint32_t i = 0; i < points;) {
                if (!need(s.fits(at, 1), "glyf", "flags")) return false;
                uint32_t flags = s.base[at++];
                size_t repeat = 1;
                if (flags & 8) {
                    if (!need(s.fits(at, 1), "glyf", "flags")) return false;
                    repeat += s.base[at++];
                }
                repeat = std::min<size_t>(repeat, points - i);
                xBytes += repeat * ((flags & 2) ? 1u : (flags & 16) ? 0u : 2u);
                yBytes += repeat * ((flags & 4) ? 1u : (flags & 32) ? 0u : 2u);
                i += uint32_t(repeat);
            }
            if (!need(s.fits(at, xBytes + yBytes), "glyf", "coordinates")) return false;
            return depth[g] = 0, true;
        }
        size_t at = 10;
        for (bool more = true; more;) {
            if (!need(s.fits(at, 4), "glyf", "a component")) return false;
            uint32_t flags = s.u16(at), part = s.u16(at + 2);
            if (!need((flags & 2) != 0, "glyf", "components placed by points")) return false;
            if (!need(part < numGlyphs, "glyf", "a component glyph")) return false;
            at += 4 + ((flags & 1) ? 4 : 2);
            at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (!need(s.fits(0, at), "glyf", "a component")) return false;
            if (!shape(shapes, depth, part, level + 1)) return false;
            more = (flags & 32) != 0;
        }
        return depth[g] = level, true;
    }

    bool metrics() {
        Span hhea = tables["hhea"], hmtx = tables["hmtx"];
        if (!need(hhea.fits(0, 36), "hhea", "short")) return false;
        // The scale for a pixel height divides by the line's height: none would make every size infinite.
        if (!need(int(int16_t(hhea.u16(4))) - int(int16_t(hhea.u16(6))) > 0, "hhea", "no line height"))
            return false;
        uint32_t longs = hhea.u16(34);
        if (!need(longs >= 1, "hhea", "no metrics")) return false;
        size_t shorts = numGlyphs > longs ? numGlyphs - longs : 0;
        return need(hmtx.fits(0, size_t(longs) * 4 + shorts * 2), "hmtx", "fewer metrics than glyphs");
    }

    bool charMap() {
        Span cmap = tables["cmap"];
        if (!need(cmap.fits(0, 4), "cmap", "short")) return false;
        uint32_t count = cmap.u16(2);
        if (!need(cmap.fits(4, size_t(count) * 8), "cmap", "encoding records")) return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!subtable(cmap.sub(cmap.u32(8 + i * 8)))) return false;
        return true;
    }

    bool subtable(Span t) {
        if (!need(t.fits(0, 2), "cmap", "a subtable outside the table")) return false;
        switch (t.u16(0)) {
        case 0:
            return need(t.fits(0, std::max<size_t>(t.u16(2), 6)), "cmap", "format 0");
        case 6:
            return need(t.fits(0, 10 + size_t(t.u16(8)) * 2), "cmap", "format 6");
        case 12:
        case 13:
            return need(t.fits(0, 16 + size_t(t.u32(12)) * 12), "cmap", "groups");
        case 4:
            break;
        default:
            return true; // the reader skips formats it doesn't know
        }
        uint32_t segments = t.u16(6) / 2;
        if (!need(segments >= 1 && t.fits(0, 16 + size_t(segments) * 8), "cmap", "segments")) return false;
        // The reader's binary search trusts these three; they follow from the count.
        uint32_t range = 2, selector = 0;
        while (range * 2 <= segments * 2) {
            range *= 2;
            ++selector;
        }
        if (!need(t.u16(8) == range && t.u16(10) == selector && t.u16(12) == segments * 2 - range, "cmap",
                  "search parameters"))
            return false;
        for (uint32_t i = 0; i < segments; ++i) {
            uint32_t last = t.u16(14 + i * 2), first = t.u16(16 + segments * 2 + i * 2);
            size_t rangeAt = 16 + size_t(segments) * 6 + size_t(i) * 2;
            uint32_t offset = t.u16(rangeAt);
            if (offset == 0 || first > last) continue;
            if (!need(t.fits(rangeAt + offset, (size_t(last) - first + 1) * 2), "cmap", "glyph ranges"))
                return false;
        }
        return true;
    }

    bool kerning() {
        auto it = tables.find("kern");
        if (it == tables.end()) return true;
        Span k = it->second;
        if (!need(k.fits(0, 10), "kern", "short")) return false;
        if (k.u16(2) < 1 || k.u16(8) != 1) return true; // not read
        return need(k.fits(0, 18 + size_t(k.u16(10)) * 6), "kern", "pairs");
    }

    // The pair adjustments the reader takes from GPOS: lookups of type 2 with x advances only.
    bool positioning() {
        auto it = tables.find("GPOS");
        if (it == tables.end()) return true;
        Span g = it->second;
        if (!need(g.fits(0, 4), "GPOS", "short")) return false;
        if (g.u16(0) != 1 || g.u16(2) != 0) return true; // not read
        if (!need(g.fits(0, 10), "GPOS", "short")) return false;
        Span list = g.sub(g.u16(8));
        if (!need(list.fits(0, 2 + size_t(list.u16(0)) * 2), "GPOS", "lookups")) return false;
        for (uint32_t i = 0; i < list.u16(0); ++i) {
            Span lookup = list.sub(list.u16(2 + i * 2));
            if (!need(lookup.fits(0, 6 + size_t(lookup.u16(4)) * 2), "GPOS", "a lookup")) return false;
            if (lookup.u16(0) != 2) continue;
            for (uint32_t s = 0; s < lookup.u16(4); ++s)
                if (!pairs(lookup.sub(lookup.u16(6 + s * 2)))) return false;
        }
        return true;
    }

    bool pairs(Span t) {
        if (!need(t.fits(0, 8), "GPOS", "a pair table")) return false;
        int64_t covered = coverage(t.sub(t.u16(2)));
        if (covered < 0) return false;
        if (t.u16(4) != 4 || t.u16(6) != 0) return true; // not read
        if (t.u16(0) == 1) {
            uint32_t sets = t.u16(8);
            if (!need(t.fits(10, size_t(covered) * 2), "GPOS", "pair sets")) return false;
            for (int64_t c = 0; c < covered; ++c) {
                Span set = t.sub(t.u16(10 + size_t(c) * 2));
                if (!need(set.fits(0, 2), "GPOS", "a pair set")) return false;
                if (uint32_t(c) < sets && !need(set.fits(2, size_t(set.u16(0)) * 4), "GPOS", "a pair set"))
                    return false;
            }
            return true;
        }
        if (t.u16(0) != 2) return true;
        if (!need(t.fits(0, 16), "GPOS", "a class pair table")) return false;
        if (!classes(t.sub(t.u16(8))) || !classes(t.sub(t.u16(10)))) return false;
        return need(t.fits(16, size_t(t.u16(12)) * t.u16(14) * 2), "GPOS", "class records");
    }

    // How many coverage indices the table can give (the reader indexes with them), or -1.
    int64_t coverage(Span c) {
        if (!need(c.fits(0, 4), "GPOS", "coverage")) return -1;
        uint32_t n = c.u16(2);
        if (c.u16(0) == 1) return need(c.fits(4, size_t(n) * 2), "GPOS", "coverage") ? int64_t(n) : -1;
        if (c.u16(0) != 2) return 0;
        if (!need(c.fits(4, size_t(n) * 6), "GPOS", "coverage")) return -1;
        int64_t most = 0;
        for (uint32_t r = 0; r < n; ++r) {
            uint32_t first = c.u16(4 + r * 6), last = c.u16(6 + r * 6), index = c.u16(8 + r * 6);
            if (last >= first) most = std::max(most, int64_t(index) + last - first + 1);
        }
        return most;
    }

    bool classes(Span c) {
        if (!need(c.fits(0, 6), "GPOS", "class table")) return false;
        if (c.u16(0) == 1) return need(c.fits(6, size_t(c.u16(4)) * 2), "GPOS", "class table");
        if (c.u16(0) == 2) return need(c.fits(4, size_t(c.u16(2)) * 6), "GPOS", "class table");
        return true;
    }
};

} // namespace

std::string fontDamage(const unsigned char* data, size_t size) {
    Checker c;
    c.file = Span{data, size};
    if (c.directory() && c.glyphs() && c.metrics() && c.charMap() && c.kerning()) c.positioning();
    return c.why;
}

} // namespace bramble
