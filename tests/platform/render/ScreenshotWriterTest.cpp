#include "platform/render/ScreenshotWriter.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

namespace bramble {
namespace {

// More pictures than may wait at once, each its own colour, and one that can't be written: after
// finish() every good one is on disk with its own pixels, and the bad one comes back as an error.
TEST(ScreenshotWriter, WritesEveryPictureOnItsWorkerAndReportsFailures) {
    auto dir = std::filesystem::temp_directory_path() / "bramble_shot_writer_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const glm::ivec2 size(6, 4);
    const int count = int(ScreenshotWriter::kMaxWaiting) * 3;
    {
        ScreenshotWriter writer;
        for (int i = 0; i < count; ++i) {
            // Opaque pictures are written without alpha; every other one keeps a see-through pixel.
            std::vector<unsigned char> rgba(size_t(size.x * size.y * 4), 255);
            for (size_t p = 0; p < rgba.size(); p += 4)
                rgba[p] = (unsigned char)(i * 10);
            if (i % 2) rgba[7] = 40;
            writer.write((dir / (std::to_string(i) + ".png")).string(), size, std::move(rgba));
        }
        writer.write((dir / "missing" / "x.png").string(), size,
                     std::vector<unsigned char>(size_t(size.x * size.y * 4)));
        writer.finish();
        auto errors = writer.takeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("missing"), std::string::npos) << errors[0];
        EXPECT_TRUE(writer.takeErrors().empty());
        for (int i = 0; i < count; ++i) {
            int w = 0, h = 0, n = 0;
            auto path = (dir / (std::to_string(i) + ".png")).string();
            unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
            ASSERT_NE(px, nullptr) << path;
            EXPECT_EQ(glm::ivec2(w, h), size);
            EXPECT_EQ(n, i % 2 ? 4 : 3) << path;
            EXPECT_EQ(int(px[0]), i * 10);
            EXPECT_EQ(int(px[3]), 255);
            EXPECT_EQ(int(px[7]), i % 2 ? 40 : 255);
            EXPECT_EQ(int(px[(w * h - 1) * 4]), i * 10);
            stbi_image_free(px);
        }
        // Given and not waited for: the writer's end still writes it.
        writer.write((dir / "last.png").string(), size,
                     std::vector<unsigned char>(size_t(size.x * size.y * 4)));
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "last.png"));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace bramble
