#include "platform/core/Input.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {

// Draws for real (offscreen GL) and reads the picture back: the interface lands where its layout
// says, over the 3D scene, with fades blended.
TEST(UiDraw, CanvasDrawsOverTheSceneWhereItsLayoutSays) {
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
    auto band = [&](const char* name, float bottom, float top, Color c) {
        SceneObject* obj = w.object(name, canvas);
        auto* r = obj->addComponent<UiRect>();
        r->anchorMin = {0, bottom};
        r->anchorMax = {1, top};
        r->size = {0, 0};
        obj->addComponent<Image>()->color = c;
        return obj;
    };
    band("Red", 0.5f, 1, Color(1, 0, 0));
    band("Blue", 0, 0.25f, Color(0, 0, 1))->addComponent<FadeGroup>()->alpha = 0.5f;
    w.frames(2);

    glm::ivec2 size;
    auto pixels = g->context()->readPixels(size); // top-down rows
    ASSERT_EQ(size, glm::ivec2(270, 480));
    auto at = [&](int x, int yFromBottom) {
        const unsigned char* p = &pixels[size_t(((size.y - 1 - yFromBottom) * size.x + x) * 4)];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(135, 400), glm::ivec3(255, 0, 0));
    glm::ivec3 middle = at(135, 200), blended = at(135, 60);
    EXPECT_NE(middle, glm::ivec3(255, 0, 0)); // the scene shows through between the bands
    EXPECT_GT(blended.b, 120);                // half blue over the scene
    EXPECT_LT(blended.b, 255);
    EXPECT_NEAR(blended.r, middle.r / 2, 40);
}

} // namespace bramble::testing
