#include "platform/render/MipChain.h"
#include "platform/render/GraphicsSystem.h"
#include "support/HeadlessWorld.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

namespace bramble {
namespace {

TEST(MipChain, LevelSizesHalveDownToOneLikeGl) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    const Case cases[] = {
        {4, 4, {{2, 2}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
        {6, 1, {{3, 1}, {1, 1}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(size_t(c.w * c.h * 4), 7);
        auto levels = MipChain::below(c.w, c.h, 4, pixels.data());
        ASSERT_EQ(levels.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(std::make_pair(levels[i].width, levels[i].height), c.sizes[i]) << c.w << "x" << c.h;
            EXPECT_EQ(levels[i].pixels.size(), size_t(levels[i].width * levels[i].height * 4));
            // A flat picture stays flat at every level.
            for (uint8_t p : levels[i].pixels)
                ASSERT_EQ(p, 7);
        }
    }
    EXPECT_TRUE(MipChain::below(0, 4, 4, nullptr).empty());
}

TEST(MipChain, EachPixelIsTheRoundedMeanOfTheOnesAbove) {
    // 3 × 2, one channel: the odd last column is left out; the mean rounds half up.
    const uint8_t grey[] = {10, 20, 200, //
                            31, 40, 200};
    auto levels = MipChain::below(3, 2, 1, grey);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].pixels, std::vector<uint8_t>{25}); // (10 + 20 + 31 + 40 + 2) / 4
    // A column one pixel wide averages along its length only, each channel on its own.
    const uint8_t column[] = {0,   255, 10, 100, //
                              255, 255, 30, 101};
    levels = MipChain::below(1, 2, 4, column);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].pixels, (std::vector<uint8_t>{128, 255, 20, 101}));
}

// The uploaded texture has every level down to 1 × 1 (else GL samples a mipmapped texture as
// black), each one what the CPU made; a texture without levels stops at level 0.
TEST(MipChain, UploadFillsEveryLevelOfTheBoundTexture) {
    PlatformOptions o;
    o.graphics = true;
    o.width = 16;
    o.height = 16;
    testing::HeadlessWorld w(o);
    auto* g = w->system<GraphicsSystem>();
    if (!g || !g->context()) GTEST_SKIP() << "no GL context here";
    std::vector<uint8_t> pixels(8 * 4 * 4);
    std::iota(pixels.begin(), pixels.end(), uint8_t(0));
    auto levels = MipChain::below(8, 4, 4, pixels.data());
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    MipChain::upload(8, 4, 4, pixels.data(), true);
    GLint maxLevel = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    ASSERT_EQ(maxLevel, int(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i) {
        std::vector<uint8_t> back(levels[i].pixels.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA, GL_UNSIGNED_BYTE, back.data());
        EXPECT_EQ(back, levels[i].pixels) << "level " << i + 1;
    }
    MipChain::upload(8, 4, 1, pixels.data(), false);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(maxLevel, 0);
    glDeleteTextures(1, &id);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace bramble
