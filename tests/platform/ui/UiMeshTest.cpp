/*
 * Checks the triangles that images, labels and custom graphics produce, by counting vertices and
 * indices and by measuring area and edges. Most tests call buildMesh straight on one component
 * with a box given by hand, which leaves canvas layout out of the numbers. The draw list test
 * takes the whole route instead, from objects under a canvas to positions in window pixels with
 * the fades multiplied in. The last test checks which picture names the texture library accepts.
 */
#include "UiFixture.h"

#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

namespace bramble::testing {

namespace {

struct MeshFixture : UiFixture {
    SceneObject* obj = rect("Image", nullptr, {200, 200});
    Image* image = obj->addComponent<Image>();
    UiMeshBuilder mesh;
    UiBox box{{-100, -100}, {100, 100}};

    // The tests build into the same mesh repeatedly, and their expected counts take a build to
    // replace the one before it: 54 indices and then 48, not 102.
    void build(UiGraphic& g) { g.buildMesh(mesh, box); }
    // Sums the absolute areas of the triangles, so winding doesn't matter. An overlap makes the
    // sum larger than the shape and a gap makes it smaller, which lets one number check the
    // coverage.
    float area() const {
        float a = 0;
        auto& v = mesh.vertices();
        auto& idx = mesh.indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec2 p = glm::vec2(v[idx[i]].position), q = glm::vec2(v[idx[i + 1]].position),
                      r = glm::vec2(v[idx[i + 2]].position);
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    // The maximum is taken per axis, so the result may be a corner at which no vertex lies.
    glm::vec2 maxPosition() const {
        glm::vec2 m(-1e9f);
        for (auto& v : mesh.vertices())
            m = glm::max(m, glm::vec2(v.position));
        return m;
    }
};

// Draws a triangle: what a custom image component does in populateMesh.
struct Wedge : UiGraphic {
    // The three corners cover the lower right half of the rectangle. The last argument fills uv1,
    // whose x of 1 the draw list test looks for again at the end of the route.
    void populateMesh(UiMeshBuilder& m) override {
        int a = m.addVertex(rect().min, color.vec(), {0, 0}, {1, 0});
        int b = m.addVertex({rect().max.x, rect().min.y}, color.vec(), {1, 0}, {1, 0});
        int c = m.addVertex(rect().max, color.vec(), {1, 1}, {1, 0});
        m.addTriangle(a, b, c);
    }
};

} // namespace

TEST(UiMesh, SlicedKeepsItsCornersAndShrinksThemWhenTooSmall) {
    MeshFixture f;
    f.image->type = Image::Type::Sliced;
    f.image->picture = "rounded"; // 128 pixels, border 44
    f.image->border = glm::vec4(40);
    f.build(*f.image);
    // Four columns by four rows of shared vertices make 16, and nine cells of two triangles make
    // 54 indices. Leaving out the centre cell takes away 6, hence the 48 further down.
    EXPECT_EQ(f.mesh.vertexCount(), 16);
    EXPECT_EQ(f.mesh.indexCount(), 54);
    EXPECT_NEAR(f.mesh.vertices()[1].position.x, -60, 1e-4f); // -100 + 40
    // The border set on the image decides the cut, not the picture's own 44, so the first inner
    // column is at 40 of 128 pixels.
    EXPECT_NEAR(f.mesh.vertices()[1].uv0.x, 40.0f / 128, 1e-5f);
    EXPECT_NEAR(f.area(), 200 * 200, 1e-1f);

    f.image->fillCenter = false;
    f.build(*f.image);
    EXPECT_EQ(f.mesh.indexCount(), 48);

    f.image->borderScale = 4; // 160 + 160 > 200: both borders shrink to 100
    f.build(*f.image);
    // With both borders at 100 the two inner columns meet in the middle of the box, and the centre
    // has no width left.
    EXPECT_NEAR(f.mesh.vertices()[1].position.x, 0, 1e-4f);
    EXPECT_NEAR(f.mesh.vertices()[2].position.x, 0, 1e-4f);
}

TEST(UiMesh, SimpleFitsThePictureShapeWhenAsked) {
    MeshFixture f;
    f.image->picture = "circle"; // square
    f.box = {{-100, -50}, {100, 50}};
    f.build(*f.image);
    EXPECT_NEAR(f.area(), 200 * 100, 1e-2f);
    f.image->preserveAspect = true;
    f.build(*f.image);
    // The height of 100 is the tighter side for a square picture, so it is drawn 100 x 100 in the
    // middle of the box and its right edge is at 50.
    EXPECT_NEAR(f.area(), 100 * 100, 1e-2f);
    EXPECT_NEAR(f.maxPosition().x, 50, 1e-4f);
}

TEST(UiMesh, FilledCutsAtTheFillAmount) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        int vertices;
        float areaShare;
    };
    using M = Image::FillMethod;
    // A radial fill has a vertex at the centre, one at the start of the sweep, one at its end, and
    // one for each corner passed between them. An eighth ends on the first corner: 1 + 1 + 1 = 3.
    // A half passes two corners, giving 5. Seven eighths passes three and ends on the fourth,
    // giving 6. A full turn passes four, giving 7, with its end on top of its start.
    const Case cases[] = {
        {"horizontal from left", M::Horizontal, 0, true, 0.3f, 4, 0.3f},
        {"vertical from top", M::Vertical, 1, true, 0.75f, 4, 0.75f},
        {"empty", M::Horizontal, 0, true, 0, 0, 0},
        {"over-full clamps", M::Vertical, 0, true, 1.5f, 4, 1},
        // A square sweeps equal areas per eighth; each corner passed adds a vertex.
        {"radial eighth", M::Radial360, 0, true, 0.125f, 3, 0.125f},
        {"radial half from the top", M::Radial360, 2, false, 0.5f, 5, 0.5f},
        {"radial seven eighths", M::Radial360, 3, true, 0.875f, 6, 0.875f},
        {"radial full", M::Radial360, 0, true, 1, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshFixture f;
        f.image->type = Image::Type::Filled;
        f.image->fillMethod = c.method;
        f.image->fillOrigin = c.origin;
        f.image->fillClockwise = c.clockwise;
        f.image->fillAmount = c.amount;
        f.build(*f.image);
        EXPECT_EQ(f.mesh.vertexCount(), c.vertices);
        EXPECT_NEAR(f.area(), c.areaShare * 200 * 200, 1.0f);
    }
    // The cut side and the picture coordinates follow the origin.
    MeshFixture f;
    // The fill method and origin are left as the image has them, which fills from the left: a
    // quarter of 200 is 50, so the cut is at -100 + 50 = -50.
    f.image->type = Image::Type::Filled;
    f.image->fillAmount = 0.25f;
    f.build(*f.image);
    EXPECT_NEAR(f.maxPosition().x, -50, 1e-4f);
    EXPECT_NEAR(f.mesh.vertices()[2].uv0.x, 0.25f, 1e-5f);
    // Clockwise from the bottom an eighth reaches the bottom-left corner.
    f.image->fillMethod = Image::FillMethod::Radial360;
    f.image->fillAmount = 0.125f;
    f.build(*f.image);
    // The end of the sweep is the last vertex added, so back() tells where the cut lands.
    EXPECT_NEAR(f.mesh.vertices().back().position.x, -100, 1e-3f);
    EXPECT_NEAR(f.mesh.vertices().back().position.y, -100, 1e-3f);
}

TEST(UiMesh, TextMakesAQuadPerVisibleGlyphAndOutlinesDoubleThem) {
    MeshFixture f;
    auto* label = f.rect("Label", nullptr, {600, 200})->addComponent<TextLabel>();
    label->text = "Hi there";
    label->fontSize = 60;
    label->buildMesh(f.mesh, {{-300, -100}, {300, 100}});
    ASSERT_EQ(f.mesh.vertexCount(), 7 * 4); // the space has no quad
    label->effect = TextLabel::Effect::Outline;
    label->buildMesh(f.mesh, {{-300, -100}, {300, 100}});
    EXPECT_EQ(f.mesh.vertexCount(), 14 * 4);

    // Left alignment starts at the rectangle's edge; wrapping at a narrow width makes two lines.
    float oneLine = label->preferredSize().y;
    // The text has to be wider than 150, or the wrapped measurement on the next line would not
    // gain a line.
    EXPECT_GT(label->preferredSize().x, 150);
    EXPECT_NEAR(label->preferredSize(150).y - oneLine, 60, 1); // one more line of the font size
    label->effect = TextLabel::Effect::None;
    label->alignment = TextLabel::HAlign::Left;
    label->buildMesh(f.mesh, {{-300, -100}, {300, 100}});
    // The tolerance is wide because a glyph's quad need not begin exactly where its line begins.
    EXPECT_NEAR(f.mesh.vertices()[0].position.x, -300, 12);
}

TEST(UiMesh, DrawListPlacesCustomMeshesAndMultipliesNestedFades) {
    UiFixture f;
    f.input().setScreenSize({540, 960}); // half the reference size
    SceneObject* outer = f.w.object("Outer", f.canvas);
    outer->addComponent<FadeGroup>()->alpha = 0.5f;
    SceneObject* inner = f.rect("Inner", outer, {200, 100});
    inner->addComponent<FadeGroup>()->alpha = 0.5f;
    auto* wedge = inner->addComponent<Wedge>();
    wedge->color = Color(1, 0, 0, 0.8f);

    UiDrawList list;
    f.ui().buildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 3u);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].indexCount, 3u);
    // Draw list positions are in window pixels: Inner spans 440..640 in canvas units and is halved
    // by the scale of 0.5.
    EXPECT_NEAR(list.vertices[0].position.x, 220, 1e-3f); // (540 - 100) / 2
    EXPECT_NEAR(list.vertices[2].position.y, 505, 1e-3f); // (960 + 50) / 2
    // The fades of Outer and Inner multiply to 0.5 * 0.5 = 0.25, which leaves 0.2 of the wedge's
    // own 0.8.
    EXPECT_NEAR(list.vertices[0].color.a, 0.8f * 0.25f, 1e-5f);
    EXPECT_NEAR(list.vertices[0].uv1.x, 1, 1e-6f);

    // A zero anywhere up the chain makes the product zero, and the geometry is then left out
    // rather than listed as transparent. The list is reused, so this also shows that building it
    // drops the earlier contents.
    outer->getComponent<FadeGroup>()->alpha = 0;
    f.ui().buildDrawList(list);
    EXPECT_TRUE(list.vertices.empty());
}

} // namespace bramble::testing

namespace bramble::testing {

TEST(UiMesh, PictureNamesStayInsideTheUiFolder) {
    UiFixture f;
    auto& lib = f.ui().textures();
    // A name that does resolve comes first, so the nulls below can't come from a library that
    // finds nothing at all.
    EXPECT_NE(lib.get("rounded"), nullptr);
    EXPECT_EQ(lib.get("../scenes/scenes"), nullptr);
    EXPECT_EQ(lib.get("/etc/passwd"), nullptr);
    EXPECT_TRUE(f.w.log().containsSubstring("interface picture not found: ../scenes/scenes"));
}

} // namespace bramble::testing
