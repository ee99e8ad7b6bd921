#include "platform/render/LineRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace bramble {
namespace {

// Seen from +Z, a line along X gets its width along Y.
struct Extent {
    float atJoint, atSwell;
};

// Takes the largest distance from the X axis among vertices at the given x, so the line must lie
// on y = 0. A place without vertices gives 0.
Extent halfWidths(const std::vector<LineRenderer::Vertex>& v, float jointX, float swellX) {
    Extent e{0, 0};
    for (const auto& p : v) {
        if (std::abs(p.position.x - jointX) < 1e-4f) e.atJoint = std::max(e.atJoint, std::abs(p.position.y));
        if (std::abs(p.position.x - swellX) < 1e-4f) e.atSwell = std::max(e.atSwell, std::abs(p.position.y));
    }
    return e;
}

TEST(LineRenderer, ASegmentedLineIsPinchedAtItsJointsAndAlternatesItsColours) {
    testing::HeadlessWorld w;
    auto* line = w.object("Vine")->addComponent<LineRenderer>();
    line->points = {{0, 0, 0}, {1, 0, 0}};
    line->width = 0.1f;
    line->color = Color{0, 1, 0, 1};
    line->segmentColor = Color{0, 0.5f, 0, 1};
    const glm::vec3 eye{0.5f, 0, 5};

    std::vector<LineRenderer::Vertex> plain;
    line->appendRibbon(eye, plain);
    EXPECT_EQ(plain.size(), 6u); // one quad

    line->segmentLength = 0.25f;
    std::vector<LineRenderer::Vertex> vine;
    line->appendRibbon(eye, vine);
    Extent e = halfWidths(vine, 0.25f, 0.375f);
    EXPECT_NEAR(e.atSwell, 0.05f, 1e-4f);
    EXPECT_NEAR(e.atJoint, 0.05f * line->pinch, 1e-4f);
    std::set<float> greens;
    for (const auto& v : vine)
        greens.insert(v.color.g);
    EXPECT_EQ(greens, (std::set<float>{0.5f, 1.0f}));
    for (const auto& v : vine) // the ribbon covers the line, no more
        EXPECT_TRUE(v.position.x > -1e-4f && v.position.x < 1 + 1e-4f);

    // A segment length too small for a count of segments draws the most segments, not one.
    std::vector<LineRenderer::Vertex> fine, finest;
    line->segmentLength = 1e-3f;
    line->appendRibbon(eye, fine);
    line->segmentLength = 1e-30f;
    line->appendRibbon(eye, finest);
    EXPECT_GT(fine.size(), vine.size());
    EXPECT_EQ(finest.size(), fine.size());
    line->segmentLength = 0.25f;

    // Fewer than two points, or no width: nothing to draw.
    std::vector<LineRenderer::Vertex> none;
    line->width = 0;
    line->appendRibbon(eye, none);
    line->width = 0.1f;
    line->points.resize(1);
    line->appendRibbon(eye, none);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace bramble
