#include "../platform/ui/UiFixture.h"

#include "platform/render/GraphicsSystem.h"
#include "platform/ui/Canvas.h"
#include "ui/Image2.h"

#include <gtest/gtest.h>

namespace bramble::testing {

namespace {

// A 200 x 100 image (canvas units, pivot at its centre) on the 128-pixel "rounded" picture.
struct Image2Fixture : UiFixture {
    SceneObject* obj = rect("Panel", nullptr, {200, 100});
    UI::Image2* image = obj->addComponent<UI::Image2>();
    UiMeshBuilder mesh;
    UiBox box{{-100, -50}, {100, 50}};

    Image2Fixture() {
        image->picture = "rounded";
        image->type = Image::Type::Sliced;
        image->border = glm::vec4(20, 10, 30, 40); // left, bottom, right, top
    }
    void build() { image->buildMesh(mesh, box); }
    // The second coordinates of the vertex at a position, if any.
    std::optional<glm::vec2> uv2At(glm::vec2 p) const {
        for (auto& v : mesh.vertices())
            if (glm::distance(glm::vec2(v.position), p) < 1e-3f) return v.uv1;
        return std::nullopt;
    }
};

} // namespace

TEST(Image2, SlicedBuildsEightOrNineQuadsWithTheirPlaceAsSecondCoordinates) {
    Image2Fixture f;
    for (bool centre : {true, false}) {
        SCOPED_TRACE(centre);
        f.image->fillCenter = centre;
        f.build();
        EXPECT_EQ(f.mesh.vertexCount(), centre ? 36 : 32);
        EXPECT_EQ(f.mesh.triangleCount(), centre ? 18 : 16);
    }
    // Corners of the whole image, then points on the inner slice lines.
    struct Case {
        glm::vec2 position, uv2;
    };
    for (Case c : {Case{{-100, -50}, {0, 0}}, Case{{100, 50}, {1, 1}}, Case{{-100, 50}, {0, 1}},
                   Case{{-80, -40}, {0.1f, 0.1f}}, Case{{70, 10}, {0.85f, 0.6f}}}) {
        auto uv2 = f.uv2At(c.position);
        ASSERT_TRUE(uv2) << c.position.x << ", " << c.position.y;
        EXPECT_NEAR(uv2->x, c.uv2.x, 1e-5f);
        EXPECT_NEAR(uv2->y, c.uv2.y, 1e-5f);
    }
    // The first set keeps the picture's slicing: the inner lines at the border's texture fraction.
    const UiVertex& v = f.mesh.vertices()[2]; // the first quad's top right: (V1.x, V1.y)
    EXPECT_NEAR(v.uv0.x, 20.0f / 128, 1e-5f);
    EXPECT_NEAR(v.uv0.y, 10.0f / 128, 1e-5f);
    EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(v.tangent, glm::vec4(0));
}

// Quad order and winding: (min), (min.x, max.y), (max), (max.x, min.y); triangles 0 1 2, 2 3 0.
TEST(Image2, AddQuadAppendsFourVerticesAndTwoTriangles) {
    UiMeshBuilder m;
    m.addRect({0, 0}, {1, 1}, {0, 0}, {1, 1}, glm::vec4(1)); // something already there
    UI::Image2::AddQuad(m, {10, 20}, {30, 40}, {255, 0, 0, 128}, {0.1f, 0.2f}, {0.3f, 0.4f}, {0, 0.5f},
                        {0.5f, 1});
    ASSERT_EQ(m.vertexCount(), 8);
    const auto& v = m.vertices();
    EXPECT_EQ(glm::vec2(v[5].position), glm::vec2(10, 40));
    EXPECT_EQ(v[5].uv0, glm::vec2(0.1f, 0.4f));
    EXPECT_EQ(v[7].uv1, glm::vec2(0.5f, 0.5f));
    EXPECT_NEAR(v[4].color.a, 128.0f / 255, 1e-6f);
    std::vector<uint32_t> tail(m.indices().end() - 6, m.indices().end());
    EXPECT_EQ(tail, (std::vector<uint32_t>{4, 5, 6, 6, 7, 4}));
}

// Borders wider than the image together shrink in proportion until they meet; the second
// coordinates still span the whole image.
TEST(Image2, BordersShrinkInProportionWhenTheImageIsTooNarrow) {
    Image2Fixture f;
    f.image->border = glm::vec4(150, 10, 250, 10); // 400 wide in a 200 image
    f.build();
    glm::vec4 b = f.image->GetAdjustedBorders(f.image->border, f.box);
    EXPECT_NEAR(b.x, 75, 1e-4f);
    EXPECT_NEAR(b.z, 125, 1e-4f);
    EXPECT_NEAR(b.y, 10, 1e-4f);
    auto meet = f.uv2At({-25, -40}); // both inner vertical lines at x = -100 + 75
    ASSERT_TRUE(meet);
    EXPECT_NEAR(meet->x, 0.375f, 1e-5f);
    EXPECT_TRUE(f.uv2At({100, 50}));
}

// No picture, a picture without borders, or any type but sliced: the base image's mesh, which
// carries no second coordinates.
TEST(Image2, EveryOtherCaseIsTheBaseImagesMesh) {
    struct Case {
        const char* name;
        std::string picture;
        Image::Type type;
        glm::vec4 border;
    };
    for (const Case& c : {Case{"simple", "rounded", Image::Type::Simple, glm::vec4(20)},
                          Case{"filled", "rounded", Image::Type::Filled, glm::vec4(20)},
                          Case{"no border", "white", Image::Type::Sliced, glm::vec4(0)},
                          Case{"no picture", "missing_picture", Image::Type::Sliced, glm::vec4(20)}}) {
        SCOPED_TRACE(c.name);
        Image2Fixture f;
        f.image->picture = c.picture;
        f.image->type = c.type;
        f.image->border = c.border;
        f.build();
        UiMeshBuilder base;
        Image* plain = f.rect("Plain", nullptr, {200, 100})->addComponent<Image>();
        plain->picture = c.picture;
        plain->type = c.type;
        plain->border = c.border;
        plain->buildMesh(base, f.box);
        ASSERT_EQ(f.mesh.vertexCount(), base.vertexCount());
        EXPECT_EQ(f.mesh.indices(), base.indices());
        for (auto& v : f.mesh.vertices())
            EXPECT_EQ(v.uv1, glm::vec2(0));
    }
}

// The interface hands the shading and the second coordinates to the renderer in their own batch.
TEST(Image2, DrawListCarriesTheShadingAndSecondCoordinates) {
    Image2Fixture f;
    f.image->shadingKind = UI::Image2::Shading::Gradient;
    f.image->shadingStrength = 0.4f;
    Image* after = f.rect("After", nullptr, {50, 50})->addComponent<Image>();
    after->picture = "rounded";
    UiDrawList list;
    f.ui().buildDrawList(list);
    ASSERT_EQ(list.batches.size(), 2u); // same picture, different shading
    EXPECT_EQ(list.batches[0].shading, (UiShading{UiShading::Kind::Gradient, 0.4f}));
    EXPECT_EQ(list.batches[1].shading, UiShading{});
    glm::vec2 top(0);
    for (uint32_t i = 0; i < list.batches[0].indexCount; ++i)
        top = glm::max(top, list.vertices[list.indices[i]].uv1);
    EXPECT_EQ(top, glm::vec2(1));
}

// Drawn for real (offscreen GL): the gradient follows the place within each panel, so two panels of
// the same size but very different borders shade alike, lighter at the top.
TEST(Image2, ShadingFallsTheSameWhateverTheBorders) {
    PlatformOptions o;
    o.graphics = true;
    o.physics = false;
    o.width = 270;
    o.height = 480;
    HeadlessWorld w(o);
    auto* g = w->system<GraphicsSystem>();
    if (!g || !g->context()) GTEST_SKIP() << "no offscreen GL here";
    SceneObject* canvas = w.object("Canvas");
    canvas->addComponent<Canvas>();
    auto panel = [&](const char* name, float left, float borderScale) {
        SceneObject* obj = w.object(name, canvas);
        auto* r = obj->addComponent<UiRect>();
        r->anchorMin = {left, 0.1f};
        r->anchorMax = {left + 0.4f, 0.9f};
        r->size = {0, 0};
        auto* image = obj->addComponent<UI::Image2>();
        image->picture = "white";
        image->type = Image::Type::Sliced;
        image->border = glm::vec4(1.9f); // of the 4-pixel picture
        image->borderScale = borderScale;
        image->color = Color(0.5f, 0.5f, 0.5f);
        image->shadingKind = UI::Image2::Shading::Gradient;
        image->shadingStrength = 0.5f;
    };
    panel("Thin", 0.05f, 1);
    panel("Thick", 0.55f, 150); // borders so wide they meet
    w.frames(2);
    glm::ivec2 size;
    auto pixels = g->context()->readPixels(size);
    auto red = [&](float x, float y) { // fractions of the window, y up
        int px = int(x * float(size.x)), py = size.y - 1 - int(y * float(size.y));
        return int(pixels[size_t((py * size.x + px) * 4)]);
    };
    for (float y : {0.2f, 0.5f, 0.8f})
        EXPECT_NEAR(red(0.25f, y), red(0.75f, y), 3) << y;
    EXPECT_GT(red(0.25f, 0.8f), red(0.25f, 0.2f) + 40);
}

} // namespace bramble::testing
