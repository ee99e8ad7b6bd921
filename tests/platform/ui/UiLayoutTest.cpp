/*
 * Checks the arithmetic that turns UiRect settings into boxes in canvas units, and a window size
 * into a canvas size and scale. The tests set anchors, pivot, size and position directly on the
 * components and read the result back through canvasRect, without running a frame. Most of them
 * use a window of the reference size, where one canvas unit is one pixel; the canvas test changes
 * the window to tell the two apart.
 */
#include "UiFixture.h"

#include <gtest/gtest.h>

namespace bramble::testing {

namespace {

void expectBox(const UiBox& b, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(b.min.x, min.x, 1e-3f);
    EXPECT_NEAR(b.min.y, min.y, 1e-3f);
    EXPECT_NEAR(b.max.x, max.x, 1e-3f);
    EXPECT_NEAR(b.max.y, max.y, 1e-3f);
}

} // namespace

TEST(UiLayout, AnchorsPivotsSizesAndPositions) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, size, position;
        glm::vec2 min, max; // expected, canvas units on a 1080 x 1920 canvas
    };
    // The position moves the pivot away from the anchor point, and the size extends around the
    // pivot. For the top-left case the anchor is (0, 1920), so the pivot lands on (20, 1890) and
    // the box spans 20..320 by 1790..1890. Where the anchors differ, the size is added to the span
    // between them: 1080 - 40 = 1040 wide, centred, gives 20..1060.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {0, 0}, {440, 910}, {640, 1010}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {300, 100}, {20, -30}, {20, 1790}, {320, 1890}},
        {"bottom-right, pivot there", {1, 0}, {1, 0}, {1, 0}, {100, 50}, {-10, 10}, {970, 10}, {1070, 60}},
        {"stretched with a margin", {0, 0}, {1, 1}, {.5f, .5f}, {-40, -40}, {0, 0}, {20, 20}, {1060, 1900}},
        {"band across the middle", {0, .5f}, {1, .5f}, {.5f, 0}, {0, 80}, {0, 0}, {0, 960}, {1080, 1040}},
        {"pivot off centre moves the box",
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {0, 0},
         {540, 960},
         {740, 1060}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        auto* r = f.rect("R", nullptr, c.size)->getComponent<UiRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.position;
        expectBox(r->canvasRect(), c.min, c.max);
    }
}

TEST(UiLayout, ChildrenFollowTheirParentsRectangleAndScale) {
    UiFixture f;
    SceneObject* panel = f.rect("Panel", nullptr, {400, 200}, {100, 0}); // (440..840, 860..1060)
    SceneObject* plain = f.w.object("Group", panel);                     // no UiRect: passes through
    auto* fill = f.rect("Fill", plain, {0, 0})->getComponent<UiRect>();
    fill->stretchToParent();
    // A negative size on stretched anchors is a margin, half of it on either side: 440 + 10 = 450
    // and 840 - 10 = 830.
    fill->size = {-20, -20};
    expectBox(fill->canvasRect(), {450, 870}, {830, 1050});

    // Scale is about the parent's pivot and carries down to the children.
    panel->getComponent<UiRect>()->setScale({2, 0.5f});
    // Panel's pivot is at (640, 960), so the left edge goes to 640 + (450 - 640) * 2 = 260 and the
    // bottom to 960 + (870 - 960) * 0.5 = 915.
    expectBox(fill->canvasRect(), {260, 915}, {1020, 1005});
}

TEST(UiLayout, CanvasGrowsToTheWindowShapeAndKeepsTheReferenceArea) {
    struct Case {
        glm::vec2 screen;
        float scale;
        glm::vec2 canvasSize;
    };
    // The smaller of the two ratios to 1080 x 1920 sets the scale, and the canvas is the screen
    // divided by it. A 540 x 1200 screen has ratios 0.5 and 0.625, so it takes 0.5 and becomes
    // 1080 x 2400.
    const Case cases[] = {
        {{540, 960}, 0.5f, {1080, 1920}},  // the reference shape, half size
        {{540, 1200}, 0.5f, {1080, 2400}}, // a taller phone: more room above and below
        {{900, 960}, 0.5f, {1800, 1920}},  // a wide window: more room at the sides
    };
    for (const Case& c : cases) {
        UiFixture f;
        f.input().setScreenSize(c.screen);
        auto* canvas = f.canvas->getComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(c.screen), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->canvasSize(c.screen).x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->canvasSize(c.screen).y, c.canvasSize.y, 1e-2f);
        // An element pinned to the top right stays in the window's top-right corner.
        auto* corner = f.rect("Corner", nullptr, {100, 100}, {0, 0}, {1, 1})->getComponent<UiRect>();
        corner->pivot = {1, 1};
        // canvasRect is in canvas units, so it needs the scale to be compared with window pixels.
        EXPECT_NEAR(corner->canvasRect().max.x * c.scale, c.screen.x, 1e-2f);
        EXPECT_NEAR(corner->canvasRect().max.y * c.scale, c.screen.y, 1e-2f);
    }
    // This canvas belongs to no object; scaleFactor gets the screen size as an argument. A match
    // of 0 takes the width ratio, 540 / 1080, and 1 takes the height ratio, 1200 / 1920.
    Canvas matchWidth;
    matchWidth.scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
    matchWidth.match = 0;
    EXPECT_NEAR(matchWidth.scaleFactor({540, 1200}), 0.5f, 1e-5f);
    matchWidth.match = 1;
    EXPECT_NEAR(matchWidth.scaleFactor({540, 1200}), 0.625f, 1e-5f);
}

} // namespace bramble::testing
