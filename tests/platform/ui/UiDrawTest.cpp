#include "platform/core/Input.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTexture.h"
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

// Pictures and text share the atlas, so a canvas of several pictures and a label is one draw call,
// and each picture still lands whole where it is drawn (its coordinates moved into the atlas).
// A picture too big for an atlas page gets a page of its own: one more call.
TEST(UiDraw, PicturesAndTextShareOneDrawCallAndKeepTheirPixels) {
    PlatformOptions o;
    o.graphics = true;
    o.physics = false;
    o.width = 270;
    o.height = 480;
    HeadlessWorld w(o);
    auto* g = w->system<GraphicsSystem>();
    if (!g || !g->context()) GTEST_SKIP() << "no offscreen GL here";
    auto& ui = *w->system<InterfaceSystem>();
    auto picture = [&](const char* name, int width, int height, auto colorAt) {
        UiTexture t;
        t.name = name;
        t.width = width;
        t.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                glm::ivec3 c = colorAt(x, y);
                t.pixels.insert(t.pixels.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
            }
        ui.textures().add(std::move(t));
    };
    picture("red", 2, 2, [](int, int) { return glm::ivec3(255, 0, 0); });
    picture("halves", 8, 8, [](int x, int) { return x < 4 ? glm::ivec3(0, 255, 0) : glm::ivec3(0, 0, 255); });
    picture("huge", 3000, 4, [](int, int) { return glm::ivec3(255, 255, 0); });

    SceneObject* canvas = w.object("Canvas");
    canvas->addComponent<Canvas>();
    auto place = [&](const char* name, glm::vec2 min, glm::vec2 max) {
        SceneObject* obj = w.object(name, canvas);
        auto* r = obj->addComponent<UiRect>();
        r->anchorMin = min;
        r->anchorMax = max;
        r->size = {0, 0};
        return obj;
    };
    place("Red", {0, 0.75f}, {1, 1})->addComponent<Image>()->picture = "red";
    place("Halves", {0, 0.5f}, {1, 0.75f})->addComponent<Image>()->picture = "halves";
    place("Label", {0, 0.25f}, {1, 0.5f})->addComponent<TextLabel>()->text = "Bramble";
    SceneObject* huge = place("Huge", {0, 0}, {1, 0.25f});
    huge->addComponent<Image>()->picture = "huge";
    huge->setActive(false);
    w.frames(2);
    EXPECT_EQ(ui.drawCalls(), 1);

    glm::ivec2 size;
    auto pixels = g->context()->readPixels(size); // top-down rows
    auto at = [&](int x, int yFromBottom) {
        const unsigned char* p = &pixels[size_t(((size.y - 1 - yFromBottom) * size.x + x) * 4)];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(135, 420), glm::ivec3(255, 0, 0));
    EXPECT_EQ(at(10, 300), glm::ivec3(0, 255, 0)); // the picture's left half, its very edge too
    EXPECT_EQ(at(0, 300), glm::ivec3(0, 255, 0));
    EXPECT_EQ(at(260, 300), glm::ivec3(0, 0, 255));
    EXPECT_EQ(at(269, 300), glm::ivec3(0, 0, 255));

    huge->setActive(true);
    w.frames(1);
    EXPECT_EQ(ui.drawCalls(), 2);
    pixels = g->context()->readPixels(size);
    EXPECT_EQ(at(135, 60), glm::ivec3(255, 255, 0));
    EXPECT_EQ(at(135, 420), glm::ivec3(255, 0, 0));
}

} // namespace bramble::testing
