#include "platform/render/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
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

MaterialRef unlit(const char* name, Color c) {
    auto m = std::make_shared<Material>("Unlit", name);
    m->setColor(c);
    return m;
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
    renderers[1]->setVisible(false);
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
    auto blue = unlit("Blue", Color(0, 0, 1));
    auto red = unlit("Red", Color(1, 0, 0));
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
    a->setVisible(false);
    EXPECT_EQ(picture(), "-b-") << "hidden";
    a->setVisible(true);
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
    auto blue = unlit("Blue", Color(0, 0, 1));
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

namespace bramble {
namespace {

// Moves its object while it is being destroyed: the move comes after the frame's drawing.
struct MovesAsItGoes : Component {
    void onDisable() override { object().setPosition({-7, 0, 10}); }
};

// Copies stay in their batches until the renderer is told of a change, so every way a copy can
// change must reach it: each step changes one thing and the picture, the copies drawn in the main
// pass and in the shadow pass, the batches and (where it is sure) the copies uploaded must follow.
TEST_F(RenderFixture, EveryKindOfChangeReachesTheKeptCopies) {
    auto blue = unlit("Blue", Color(0, 0, 1));
    auto tinted = unlit("Tinted", Color(0, 0, 1));
    const glm::vec3 left{-7, 0, 10}, middle{0, 0, 10}, right{7, 0, 10};
    auto make = [&](const char* name, glm::vec3 at, const MaterialRef& m) {
        SceneObject* o = w.object(name);
        o->setPosition(at);
        return box(o, m);
    };
    MeshRenderer* a = make("A", left, blue);
    MeshRenderer* b = make("B", middle, blue);
    MeshRenderer* c = make("C", right, tinted);
    // A mesh of its own, built far away (culled) and rebuilt where it is seen.
    auto far = std::make_shared<Mesh>(*Meshes::box());
    auto shift = [&](float z) {
        for (auto& v : far->vertices)
            v.position.z += z;
        far->recalculateBounds();
        ++far->version;
    };
    shift(-500);
    make("D", middle, blue)->setMesh(far);

    const int boxTriangles = Meshes::box()->triangleCount();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* picture; // left, middle, right
        int instances, meshCalls, shadowCopies;
        int uploaded; // -1: not checked
    };
    const Step steps[] = {
        {"at first", [] {}, "bbb", 3, 1, 4, -1},
        {"nothing changed", [] {}, "bbb", 3, 1, 4, 0},
        {"moved", [&] { b->object().setPosition(left + glm::vec3(0, 0, 0.5f)); }, "b-b", 3, 1, 4, 2},
        {"moved back", [&] { b->object().setPosition(middle); }, "bbb", 3, 1, 4, 2},
        {"hidden", [&] { b->setVisible(false); }, "b-b", 2, 1, 3, -1},
        {"shown", [&] { b->setVisible(true); }, "bbb", 3, 1, 4, -1},
        {"casts no shadow", [&] { b->setCastShadows(false); }, "bbb", 3, 1, 3, -1},
        {"casts again", [&] { b->setCastShadows(true); }, "bbb", 3, 1, 4, -1},
        {"receives none", [&] { b->setReceiveShadows(false); }, "bbb", 3, 2, 4, -1},
        {"receives again", [&] { b->setReceiveShadows(true); }, "bbb", 3, 1, 4, -1},
        {"its material's colour written", [&] { tinted->setColor(Color(1, 0, 0)); }, "bbr", 3, 1, 4, 2},
        {"an own material made and written", [&] { a->material()->setColor(Color(1, 0, 0)); }, "rbr", 3, 1, 4,
         -1},
        {"an own material that draws otherwise", [&] { a->material()->twoSided = true; }, "rbr", 3, 2, 4, -1},
        {"back to the shared one", [&] { a->setSharedMaterial(blue); }, "bbr", 3, 1, 4, -1},
        {"another mesh", [&] { b->setMesh("Sphere"); }, "bbr", 3, 2, -1, -1},
        {"the box again", [&] { b->setMesh("Box"); }, "bbr", 3, 1, 4, -1},
        {"its mesh rebuilt into view", [&] { shift(500); }, "bbr", 4, 2, 4, -1},
        {"its mesh rebuilt out of view", [&] { shift(-500); }, "bbr", 3, 1, 4, -1},
        {"disabled", [&] { a->setEnabled(false); }, "-br", 2, 1, 3, -1},
        {"enabled", [&] { a->setEnabled(true); }, "bbr", 3, 1, 4, -1},
        // The first copy leaves its batch; another copy fills its slot and must draw at its own place.
        {"destroyed first of its batch",
         [&] {
             a->destroy();
             w.frames(1); // gone at the end of it
         },
         "-br", 2, 1, 3, -1},
        {"moved as its object is destroyed, after the frame's drawing",
         [&] {
             b->object().addComponent<MovesAsItGoes>();
             b->object().destroy();
             w.frames(1);
         },
         "--r", 1, 1, 2, -1},
        {"a mesh renderer destroyed after its object moved",
         [&] {
             c->object().setPosition(middle);
             c->destroy();
             w.frames(1);
         },
         "---", 0, 0, 1, -1},
    };
    for (const Step& s : steps) {
        s.act();
        w.frames(1);
        const RenderStats& st = g->stats();
        int64_t shadowTriangles = st.triangles - 1 - int64_t(st.instances) * boxTriangles;
        EXPECT_EQ((std::string{seen(left), seen(middle), seen(right)}), s.picture) << s.what;
        EXPECT_EQ(st.instances, s.instances) << s.what;
        EXPECT_EQ(st.meshDrawCalls, s.meshCalls) << s.what;
        if (s.shadowCopies >= 0) {
            EXPECT_EQ(shadowTriangles, int64_t(s.shadowCopies) * boxTriangles) << s.what;
        }
        if (s.uploaded >= 0) {
            EXPECT_EQ(st.uploadedInstances, s.uploaded) << s.what;
        }
    }
}

// A batch of many copies, most of them moving in and out of view: every drawn copy must be its
// own renderer's, wherever the swaps across the in-view boundary and the holes left put it.
TEST_F(RenderFixture, CopiesSwappedAcrossTheViewsEdgeDrawAtTheirOwnPlaces) {
    auto blue = unlit("Blue", Color(0, 0, 1));
    auto red = unlit("Red", Color(1, 0, 0));
    const glm::vec3 spots[] = {{-7, 0, 10}, {0, 0, 10}, {7, 0, 10}};
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 30; ++i) {
        SceneObject* o = w.object("Box");
        o->setPosition({float(i) * 40, 0, -400}); // out of view
        rs.push_back(box(o, i % 2 ? red : blue));
    }
    auto picture = [&] {
        w.frames(1);
        return std::string{seen(spots[0]), seen(spots[1]), seen(spots[2])};
    };
    EXPECT_EQ(picture(), "---");
    EXPECT_EQ(g->stats().instances, 0);
    rs[29]->object().setPosition(spots[0]); // red, last of the batch
    rs[4]->object().setPosition(spots[2]);  // blue
    EXPECT_EQ(picture(), "r-b");
    rs[0]->object().destroy(); // a hole before them
    rs[4]->object().setPosition({0, 0, -400});
    rs[7]->object().setPosition(spots[1]); // red
    EXPECT_EQ(picture(), "rr-");
    EXPECT_EQ(g->stats().instances, 2);
    rs[29]->setEnabled(false);
    rs[4]->object().setPosition(spots[0]);
    EXPECT_EQ(picture(), "br-");
    EXPECT_EQ(g->stats().meshDrawCalls, 1);
}

// A copy that moved while out of view is not sent to the GPU then; when the view turns to it, it
// comes in without moving again and without a swap (it is next in line) and must be written then.
TEST_F(RenderFixture, ACopyMovedOutOfViewIsWrittenWhenTheViewComesToIt) {
    auto blue = unlit("Blue", Color(0, 0, 1));
    auto red = unlit("Red", Color(1, 0, 0));
    const glm::vec3 near{0, 0, 10}, was{8, 0, 10}, aside{30, 0, 10};
    w.object("Sky")->addComponent<Environment>()->fogDensity = 0; // seen from afar below
    SceneObject* a = w.object("A");
    a->setPosition(near);
    box(a, blue);
    SceneObject* b = w.object("B");
    b->setPosition(was);
    box(b, red);
    w.frames(1);
    b->setPosition(aside);
    w.frames(1);
    EXPECT_EQ(g->stats().instances, 1);
    SceneObject* cam = &Camera::main(w.world())->object();
    cam->setPosition({15, 30, -60});
    cam->lookAt({15, 0, 10});
    w.frames(1);
    EXPECT_EQ(g->stats().instances, 2);
    EXPECT_EQ((std::string{seen(near), seen(was), seen(aside)}), "b-r");
}

} // namespace
} // namespace bramble
