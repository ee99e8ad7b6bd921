/*
 * Runs a world without graphics, where the graphics system is absent and pumping events still
 * reports true, and one with graphics, where a frame is drawn, read back and saved to a PNG file.
 */
#include "platform/core/Input.h"
#include "platform/render/GraphicsSystem.h"
#include "support/HeadlessWorld.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace bramble {
namespace {

PlatformOptions withGraphics() {
    PlatformOptions o;
    o.graphics = true;
    o.width = 90;
    o.height = 160;
    return o;
}

TEST(GraphicsContext, NoGraphicsMakesNoContext) {
    testing::HeadlessWorld w;
    EXPECT_EQ(w->system<GraphicsSystem>(), nullptr);
    EXPECT_TRUE(pumpEvents(w.world()));
}

TEST(GraphicsContext, OffscreenFrameReadsBackAndSavesPng) {
    testing::HeadlessWorld w(withGraphics());
    auto* g = w->system<GraphicsSystem>();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->context(), nullptr) << g->error();
    // The size from the options must reach Input as well as the picture, before any frame has run.
    EXPECT_EQ(w->system<Input>()->screenSize(), glm::vec2(90, 160));
    w.frames(1);
    glm::ivec2 size;
    auto pixels = g->context()->readPixels(size);
    // Stops the test on a mismatch, since the pixels are indexed next.
    ASSERT_EQ(size, glm::ivec2(90, 160));
    // The sky is drawn: the picture is not black.
    EXPECT_GT(int(pixels[0]) + pixels[1] + pixels[2], 300);
    auto path = (std::filesystem::temp_directory_path() / "bramble_render_test.png").string();
    EXPECT_TRUE(g->screenshot(path));
    // A bare existence check would also accept an empty file.
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
}

} // namespace
} // namespace bramble
