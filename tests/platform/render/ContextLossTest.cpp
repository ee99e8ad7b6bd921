#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Gl.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// A scene that uses every kind of GL object the engine makes: lit and textured meshes, the shadow
// map, an instanced mesh, lines and particles, and the interface's pictures and text.
struct ContextLossFixture : ::testing::Test {
    testing::HeadlessWorld w{[] {
        PlatformOptions o;
        o.graphics = true;
        o.width = 180;
        o.height = 320;
        return o;
    }()};
    GraphicsSystem* g = nullptr;

    void SetUp() override {
        g = w->system<GraphicsSystem>();
        if (!g || !g->context()) GTEST_SKIP() << "no offscreen GL here";
        SceneObject* cam = w.object("Camera");
        cam->tag = "MainCamera";
        cam->setPosition({0, 4, -8});
        cam->lookAt({0, 0, 2});
        cam->addComponent<Camera>();
        w.object("Sun")->addComponent<DirectionalLight>()->object().lookAt({1, -2, 1});

        mesh("Floor", "Plane", lit(Color(0.9f, 0.8f, 0.6f)), {0, 0, 2}, glm::vec3(1));
        auto checker = std::make_shared<Texture>();
        checker->width = checker->height = 2;
        checker->pixels = {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255};
        auto textured = std::make_shared<Material>("Unlit", "Checker");
        textured->setTexture("_MainTex", checker);
        mesh("Crate", "Box", textured, {-1.2f, 1, 2}, glm::vec3(1.5f));
        auto* many = w.object("Spheres")->addComponent<InstancedMesh>();
        many->meshName = "Sphere";
        many->material = lit(Color(0.2f, 0.4f, 1));
        for (int i = 0; i < 4; ++i)
            many->add({1.5f, 0.5f + float(i) * 0.7f, 2});
        auto* line = w.object("Vine")->addComponent<LineRenderer>();
        line->points = {{-2, 0.2f, 0}, {2, 2.5f, 3}};
        line->width = 0.15f;
        line->color = Color(0.1f, 0.7f, 0.2f);
        SceneObject* sparks = w.object("Sparks");
        sparks->setPosition({0, 2, 1});
        auto* ps = sparks->addComponent<ParticleSystem>();
        ps->startLifetime = 100;
        ps->startSize = 0.3f;
        ps->startColor = Color(1, 0.9f, 0.1f);
        ps->endColor = ps->startColor;

        SceneObject* canvas = w.object("Canvas");
        canvas->addComponent<Canvas>();
        SceneObject* panel = w.object("Panel", canvas);
        auto* r = panel->addComponent<UiRect>();
        r->anchorMin = {0.1f, 0.75f};
        r->anchorMax = {0.9f, 0.95f};
        r->size = {0, 0};
        auto* image = panel->addComponent<Image>();
        image->picture = "rounded";
        image->color = Color(0.3f, 0.2f, 0.5f);
        SceneObject* label = w.object("Label", panel);
        auto* lr = label->addComponent<UiRect>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->size = {0, 0};
        label->addComponent<TextLabel>()->text = "Bramble";

        w.frames(2);
        ps->emit(30);
        // The level stands still but draws: every frame is the same picture.
        w->setLevelPaused(true);
    }
    static MaterialRef lit(Color c) {
        auto m = std::make_shared<Material>("Lit", "Plain");
        m->setColor(c);
        return m;
    }
    void mesh(const char* name, const char* meshName, const MaterialRef& look, glm::vec3 at,
              glm::vec3 scale) {
        SceneObject* o = w.object(name);
        o->setPosition(at);
        o->setLocalScale(scale);
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh(meshName);
        r->setSharedMaterial(look);
    }
    std::vector<unsigned char> frame() {
        w.frames(1);
        glm::ivec2 size;
        return g->context()->readPixels(size);
    }
    static int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int most = a.size() == b.size() ? 0 : 255;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            most = std::max(most, std::abs(int(a[i]) - int(b[i])));
        return most;
    }
};

TEST_F(ContextLossFixture, ANewContextIsRebuiltIntoTheSamePicture) {
    auto before = frame();
    ASSERT_EQ(largestDifference(before, frame()), 0) << "the scene must stand still for the comparison";
    EXPECT_EQ(g->resources()->owners(), 2u); // the 3D renderer and the interface's
    EXPECT_GT(g->resources()->cpuBytesKept(), 0u);

    // Reported as a driver reset is: every GL object is gone with the old context.
    g->context()->loseForTest();
    EXPECT_TRUE(pumpEvents(w.world()));
    EXPECT_FALSE(g->contextLost());
    EXPECT_FALSE(w->graphicsLost());
    EXPECT_TRUE(w.log().containsSubstring("the GPU context is back"));

    auto after = frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_LE(largestDifference(before, after), 2);
    // Twice over: the rebuilt objects are themselves rebuilt.
    g->context()->loseForTest();
    pumpEvents(w.world());
    EXPECT_LE(largestDifference(before, frame()), 2);
}

} // namespace
} // namespace bramble
