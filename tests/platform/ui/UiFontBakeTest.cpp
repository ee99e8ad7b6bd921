#include "platform/ui/UiFont.h"
#include "platform/ui/UiTextureLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <unistd.h>

namespace bramble::testing {
namespace {

namespace fs = std::filesystem;

struct FontBake : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown removes whole.
    fs::path dir = fs::temp_directory_path() / ("bramble-font-bake-" + std::to_string(::getpid()));
    std::string regular = UiTextureLibrary::fontDirectory() + "/DejaVuSans.ttf";
    std::string bold = UiTextureLibrary::fontDirectory() + "/DejaVuSans-Bold.ttf";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // A failed load records its error text but still returns null, because EXPECT_TRUE doesn't end
    // the test; an ASSERT_TRUE on the result does.
    std::unique_ptr<UiFont> load(const std::string& path, const std::string& baked = "") {
        std::string error;
        auto f = UiFont::load(path, "font", error, baked);
        EXPECT_TRUE(f) << error;
        return f;
    }
};

void expectSameFont(const UiFont& a, const UiFont& b) {
    EXPECT_EQ(a.atlas().width, b.atlas().width);
    EXPECT_EQ(a.atlas().height, b.atlas().height);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the whole pixel contents.
    EXPECT_TRUE(a.atlas().pixels == b.atlas().pixels);
    for (uint32_t cp : {U'A', U'g', U'?', U' ', U'\u20AC', U'\u2605'}) {
        const auto& x = a.glyph(cp);
        const auto& y = b.glyph(cp);
        // The metrics are compared exactly, without a tolerance, so an atlas that rounded them
        // when written would fail here.
        EXPECT_EQ(x.visible, y.visible) << cp;
        EXPECT_EQ(x.advance, y.advance) << cp;
        EXPECT_EQ(x.min, y.min) << cp;
        EXPECT_EQ(x.max, y.max) << cp;
        EXPECT_EQ(x.uvMin, y.uvMin) << cp;
        EXPECT_EQ(x.uvMax, y.uvMax) << cp;
    }
}

// An atlas baked ahead gives exactly the font a bake at start gives.
TEST_F(FontBake, ABakedAtlasIsTheSameAsOneBakedAtStart) {
    auto fresh = load(regular);
    ASSERT_TRUE(fresh);
    std::string atlas = (dir / "regular.atlas").string(), error;
    ASSERT_TRUE(fresh->writeBaked(atlas, error)) << error;
    auto baked = load(regular, atlas);
    ASSERT_TRUE(baked);
    expectSameFont(*fresh, *baked);
    EXPECT_EQ(baked->atlas().name, "font");
}

// The font file is the truth: an atlas baked from another file, a damaged one or none at all is
// passed over and the font is baked from its file.
TEST_F(FontBake, AnAtlasNotBakedFromTheFileIsIgnored) {
    auto fromBold = load(bold);
    ASSERT_TRUE(fromBold);
    std::string other = (dir / "bold.atlas").string(), error;
    ASSERT_TRUE(fromBold->writeBaked(other, error)) << error;
    std::string cut = (dir / "cut.atlas").string();
    fs::copy_file(other, cut);
    // Keeps the first half of the bytes, so the file begins like a real atlas and ends early.
    fs::resize_file(cut, fs::file_size(cut) / 2);
    auto reference = load(regular);
    for (const std::string& atlas : {other, cut, (dir / "missing.atlas").string()}) {
        SCOPED_TRACE(atlas);
        auto f = load(regular, atlas);
        ASSERT_TRUE(f);
        expectSameFont(*reference, *f);
    }
}

// A file that can't be read, or isn't a font, gives no font and says why.
TEST_F(FontBake, AFileThatIsNoFontGivesAnError) {
    std::string empty = (dir / "empty.ttf").string(), text = (dir / "text.ttf").string();
    std::ofstream(empty).close();
    std::ofstream(text) << "not a font";
    for (const std::string& path : {(dir / "missing.ttf").string(), dir.string(), empty, text}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(UiFont::load(path, "font", error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// A damaged font is refused before the reader follows its offsets: each case would read past the
// end of the file (a crash) if it got that far.
TEST_F(FontBake, ADamagedFontIsRefusedNamingTheFile) {
    std::ifstream in(regular, std::ios::binary);
    const std::vector<unsigned char> good{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(good.size(), 100000u);
    auto be16 = [](const std::vector<unsigned char>& f, size_t at) { return size_t(f[at] << 8 | f[at + 1]); };
    auto be32 = [&](const std::vector<unsigned char>& f, size_t at) {
        return be16(f, at) << 16 | be16(f, at + 2);
    };
    auto table = [&](const std::vector<unsigned char>& f, const char* tag) {
        for (size_t i = 0; i < be16(f, 4); ++i)
            if (std::memcmp(&f[12 + i * 16], tag, 4) == 0) return be32(f, 12 + i * 16 + 8);
        return size_t(0);
    };
    auto put16 = [](std::vector<unsigned char>& f, size_t at, size_t v) {
        f[at] = uint8_t(v >> 8);
        f[at + 1] = uint8_t(v);
    };
    struct Damage {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> apply;
        const char* says;
    };
    const Damage cases[] = {
        {"cut to 5000 bytes", [](auto& f) { f.resize(5000); }, "runs past the end of the file"},
        {"cut inside its header", [](auto& f) { f.resize(20); }, "table directory runs past"},
        {"cut by its last bytes", [](auto& f) { f.resize(f.size() - 16); }, "runs past the end of the file"},
        {"more tables than it holds", [&](auto& f) { put16(f, 4, 60000); }, "table directory runs past"},
        {"more glyphs than its locations", [&](auto& f) { put16(f, table(f, "maxp") + 4, 65535); },
         "fewer entries than glyphs"},
        {"a glyph placed outside its outlines",
         [&](auto& f) {
             size_t loca = table(f, "loca"), format = be16(f, table(f, "head") + 50);
             if (format)
                 f[loca + 4 * 5] = 0x7f;
             else
                 put16(f, loca + 2 * 5, 0xfff0);
         },
         "loca"},
        {"no metrics", [&](auto& f) { put16(f, table(f, "hhea") + 34, 0); }, "hhea"},
        {"no line height (every size would be infinite)",
         [&](auto& f) {
             size_t hhea = table(f, "hhea");
             put16(f, hhea + 6, be16(f, hhea + 4)); // descender = ascender
         },
         "no line height"},
        {"a character map whose segments run on",
         [&](auto& f) {
             size_t cmap = table(f, "cmap");
             for (size_t i = 0; i < be16(f, cmap + 2); ++i) {
                 size_t sub = cmap + be32(f, cmap + 4 + i * 8 + 4);
                 if (be16(f, sub) == 4) put16(f, sub + 6, 0xfffe);
             }
         },
         "cmap"},
        {"a glyph's box inside out (the reader would size its picture below zero)",
         [&](auto& f) {
             size_t loca = table(f, "loca"), glyf = table(f, "glyf"), format = be16(f, table(f, "head") + 50);
             auto at = [&](size_t g) { return format ? be32(f, loca + 4 * g) : be16(f, loca + 2 * g) * 2; };
             size_t g = 1;
             while (at(g + 1) == at(g))
                 ++g;                            // the first glyph with an outline
             put16(f, glyf + at(g) + 2, 0x7fff); // xMin past xMax
         },
         "box inside out"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = good;
        c.apply(bytes);
        std::string path = (dir / "damaged.ttf").string(), error;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        EXPECT_EQ(UiFont::load(path, "font", error), nullptr);
        EXPECT_NE(error.find("damaged font " + path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
} // namespace bramble::testing
