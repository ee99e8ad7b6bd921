#include "platform/ui/UiFont.h"
#include "platform/ui/UiTextureLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace bramble::testing {
namespace {

namespace fs = std::filesystem;

struct FontBake : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("bramble-font-bake-" + std::to_string(::getpid()));
    std::string regular = UiTextureLibrary::fontDirectory() + "/DejaVuSans.ttf";
    std::string bold = UiTextureLibrary::fontDirectory() + "/DejaVuSans-Bold.ttf";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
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
    EXPECT_TRUE(a.atlas().pixels == b.atlas().pixels);
    for (uint32_t cp : {U'A', U'g', U'?', U' ', U'\u20AC', U'\u2605'}) {
        const auto& x = a.glyph(cp);
        const auto& y = b.glyph(cp);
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

} // namespace
} // namespace bramble::testing
