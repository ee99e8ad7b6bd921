#include "platform/render/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace bramble {
namespace {

PlatformOptions smallWindow() {
    PlatformOptions o;
    o.graphics = true;
    o.width = 108;
    o.height = 192;
    return o;
}

TEST(Meshes, EveryFaceOfTheSolidsPointsOutwards) {
    // Culling drops faces that wind the wrong way, so a flipped triangle is a hole in the picture.
    for (const char* name : {"Box", "Sphere", "Capsule", "Cylinder", "Cone", "Prism", "GrowBox"}) {
        MeshRef m = Meshes::byName(name);
        ASSERT_TRUE(m) << name;
        ASSERT_GT(m->triangleCount(), 0) << name;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            glm::vec3 a = m->vertices[m->indices[i]].position, b = m->vertices[m->indices[i + 1]].position,
                      c = m->vertices[m->indices[i + 2]].position;
            glm::vec3 n = glm::cross(b - a, c - a);
            ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f), 0) << name << " triangle " << i / 3;
            ASSERT_GT(glm::dot(m->vertices[m->indices[i]].normal, n), 0) << name;
        }
    }
    EXPECT_EQ(Meshes::byName("Box"), Meshes::box()); // cached, so scene files share them
    EXPECT_EQ(Meshes::byName("Pyramid"), nullptr);
}

struct RenderFixture : ::testing::Test {
    testing::HeadlessWorld w{smallWindow()};
    GraphicsSystem* g = nullptr;
    void SetUp() override {
        g = w->system<GraphicsSystem>();
        ASSERT_TRUE(g && g->context()) << (g ? g->error() : "no graphics system");
        SceneObject* cam = w.object("Camera");
        cam->tag = "MainCamera";
        cam->setPosition({0, 20, -30});
        cam->lookAt({0, 0, 10});
        cam->addComponent<Camera>();
        w.object("Sun")->addComponent<DirectionalLight>()->object().lookAt({1, -2, 1});
    }
    // The colour at a world point's place in the last picture: 'b' blue, 'r' red, '-' neither.
    char seen(glm::vec3 at) {
        glm::ivec2 size;
        auto px = g->context()->readPixels(size);
        glm::vec3 s = Camera::main(w.world())->worldToScreenPoint(at);
        int x = int(s.x), y = size.y - 1 - int(s.y);
        const unsigned char* p = &px[size_t((y * size.x + x) * 4)];
        int r = p[0], gr = p[1], bl = p[2]; // fog may pale them a little
        return bl > r + 80 && bl > gr + 40 ? 'b' : r > bl + 80 && r > gr + 40 ? 'r' : '-';
    }
    MeshRenderer* box(SceneObject* o, const MaterialRef& look) {
        o->setLocalScale(glm::vec3(3));
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh("Box");
        r->setSharedMaterial(look);
        return r;
    }
};

TEST_F(RenderFixture, ThousandsOfCopiesOfOneMeshAndMaterialAreOneDrawCall) {
    auto shared = std::make_shared<Material>("Lit", "Vine");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 3000; ++i) {
        SceneObject* o = w.object("VinePoint");
        o->setPosition({float(i % 60) * 0.3f - 9, 0, float(i / 60) * 0.3f});
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh("Prism");
        r->setSharedMaterial(shared);
        renderers.push_back(r);
    }
    w.frames(1);
    EXPECT_EQ(g->stats().meshDrawCalls, 1);
    EXPECT_EQ(g->stats().instances, 3000);
    EXPECT_EQ(g->stats().shadowDrawCalls, 1);
    EXPECT_EQ(g->stats().triangles, 2 * 3000 * int64_t(Meshes::prism()->triangleCount()) + 1); // + sky

    // An own copy of another colour stays in the batch (colours go with each copy); one that draws
    // otherwise leaves it; a hidden renderer and an off-screen one are not drawn.
    renderers[0]->material()->setColor(Color(1, 0, 0));
    renderers[1]->visible = false;
    renderers[2]->object().setPosition({0, 0, -500});
    w.frames(1);
    EXPECT_EQ(g->stats().meshDrawCalls, 1);
    EXPECT_EQ(g->stats().instances, 2998);
    MaterialRef own = renderers[3]->material();
    w.frames(1);
    own->twoSided = true;
    w.frames(1);
    EXPECT_EQ(g->stats().meshDrawCalls, 2);
    EXPECT_EQ(g->stats().instances, 2998);
}

TEST_F(RenderFixture, InstancedMeshCopiesJoinTheBatchOfMatchingRenderers) {
    auto leaf = std::make_shared<Material>("Lit", "Leaf");
    SceneObject* vine = w.object("Vine");
    vine->setPosition({0, 0, 5});
    auto* im = vine->addComponent<InstancedMesh>();
    im->meshName = "Leaf";
    im->material = leaf;
    for (int i = 0; i < 1000; ++i)
        im->add({float(i % 40) * 0.2f - 4, 0, float(i / 40) * 0.2f}, glm::quat(1, 0, 0, 0), glm::vec3(0.25f));
    auto* r = w.object("OneLeaf")->addComponent<MeshRenderer>();
    r->setMesh("Leaf");
    r->setSharedMaterial(leaf);
    w.frames(1);
    EXPECT_EQ(g->stats().meshDrawCalls, 1);
    EXPECT_EQ(g->stats().instances, 1001);
}

// The renderer keeps copies on the GPU from frame to frame and rewrites only what changed: a copy
// must follow its renderer through moves, hiding, a turn of the camera away and back, a material
// swap, and a destroyed renderer whose place a new one takes.
TEST_F(RenderFixture, DrawnCopiesFollowTheirRenderersFromFrameToFrame) {
    auto blue = std::make_shared<Material>("Unlit", "Blue");
    blue->setColor(Color(0, 0, 1));
    auto red = std::make_shared<Material>("Unlit", "Red");
    red->setColor(Color(1, 0, 0));
    Camera* cam = Camera::main(w.world());
    auto box = [&](const char* name, glm::vec3 at) {
        SceneObject* o = w.object(name);
        o->setPosition(at);
        return RenderFixture::box(o, blue);
    };
    const glm::vec3 left{-7, 0, 10}, middle{0, 0, 10}, right{7, 0, 10};
    MeshRenderer* a = box("A", left);
    MeshRenderer* b = box("B", right);
    auto picture = [&] {
        w.frames(1);
        return std::string{seen(left), seen(middle), seen(right)};
    };
    EXPECT_EQ(picture(), "b-b");
    b->object().setPosition(middle);
    EXPECT_EQ(picture(), "bb-") << "moved";
    a->visible = false;
    EXPECT_EQ(picture(), "-b-") << "hidden";
    a->visible = true;
    a->object().setPosition(right);
    EXPECT_EQ(picture(), "-bb") << "shown again somewhere else";
    // Looking away, A moves; looking back, A has not moved since the last frame but is elsewhere.
    glm::quat view = cam->object().rotation();
    cam->object().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)) * view);
    w.frames(1);
    a->object().setPosition(left);
    w.frames(1);
    cam->object().setRotation(view);
    EXPECT_EQ(picture(), "bb-") << "moved out of view";
    b->setSharedMaterial(red);
    EXPECT_EQ(picture(), "br-") << "another material";
    EXPECT_EQ(g->stats().meshDrawCalls, 1) << "materials that differ only in colour draw together";
    red->setColor(Color(0, 0, 1));
    EXPECT_EQ(picture(), "bb-") << "a material's colour changed in place";
    red->setColor(Color(1, 0, 0));
    a->object().destroy();
    w.frames(1);
    box("C", right);
    EXPECT_EQ(picture(), "-rb") << "a new renderer in a gone one's place";
}

TEST_F(RenderFixture, LitBoxShowsItsColourWithShadowAndAmbient) {
    SceneObject* floor = w.object("Floor");
    floor->setLocalScale({4, 1, 4});
    auto* fr = floor->addComponent<MeshRenderer>();
    fr->setMesh("Plane");
    SceneObject* box = w.object("Box");
    box->setPosition({0, 1, 10});
    box->setLocalScale({8, 2, 8});
    auto* br = box->addComponent<MeshRenderer>();
    br->setMesh("Box");
    br->material()->setColor(Color(0.2f, 0.4f, 0.9f));
    w.frames(1);
    // The box sits in the middle of the view; its colour dominates there and nothing is black.
    glm::ivec2 size;
    auto px = g->context()->readPixels(size);
    auto at = [&](int x, int y) { // y from the top, as in the picture
        const unsigned char* p = &px[size_t((y * size.x + x) * 4)];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    glm::ivec3 c = at(size.x / 2, size.y / 2);
    EXPECT_GT(c.b, c.r + 40) << c.r << " " << c.g << " " << c.b;
    for (int y = 0; y < size.y; y += 8)
        for (int x = 0; x < size.x; x += 8) {
            glm::ivec3 p = at(x, y);
            ASSERT_GT(p.r + p.g + p.b, 60) << "black pixel at " << x << "," << y;
        }
}

} // namespace
} // namespace bramble

namespace bramble {
namespace {

// Copies are rewritten only for objects whose placement changed: a parent's move, a reparenting
// and a destroyed parent must reach a grandchild's copy, though the grandchild itself never moved.
TEST_F(RenderFixture, AGrandchildsCopyFollowsItsParentsMoves) {
    auto blue = std::make_shared<Material>("Unlit", "Blue");
    blue->setColor(Color(0, 0, 1));
    const glm::vec3 left{-7, 0, 10}, middle{0, 0, 10}, right{7, 0, 10};
    SceneObject* top = w.object("Top");
    SceneObject* mid = w.object("Mid");
    SceneObject* other = w.object("Other");
    SceneObject* leaf = w.object("Leaf");
    mid->setParent(top);
    leaf->setParent(mid);
    other->setPosition(right);
    top->setPosition(left);
    box(leaf, blue);
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* picture; // left, middle, right
    };
    const Step steps[] = {
        {"at first", [] {}, "b--"},
        {"the top moved", [&] { top->setPosition(middle); }, "-b-"},
        {"the top turned, its child away from it",
         [&] {
             mid->setLocalPosition({0, 0, 7});
             top->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
         },
         "--b"},
        {"the middle one moved", [&] { mid->setPosition(left); }, "b--"},
        {"hidden with its parent", [&] { mid->setActive(false); }, "---"},
        {"the top moved while hidden", [&] { top->setPosition(right); }, "---"},
        {"shown again", [&] { mid->setActive(true); }, "-b-"},
        {"moved to another parent, keeping its place", [&] { leaf->setParent(other); }, "-b-"},
        {"the new parent moved", [&] { other->setPosition(middle); }, "b--"},
        {"on its parent",
         [&] {
             leaf->setLocalPosition({0, 0, 0});
         },
         "-b-"},
        {"to another parent, keeping its local placement", [&] { leaf->setParent(top, false); }, "--b"},
        {"its parent destroyed (at the end of a frame)",
         [&] {
             top->destroy();
             w.frames(1);
         },
         "---"},
    };
    for (const Step& s : steps) {
        s.act();
        w.frames(1);
        EXPECT_EQ((std::string{seen(left), seen(middle), seen(right)}), s.picture) << s.what;
    }
}

} // namespace
} // namespace bramble
