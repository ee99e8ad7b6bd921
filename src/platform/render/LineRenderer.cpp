#include "platform/render/LineRenderer.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace bramble {
namespace {

// A long line stays cheap: past this many segments they simply get longer.
constexpr int kMaxSegments = 256;

} // namespace

void LineRenderer::setPosition(int i, glm::vec3 p) {
    if (i >= 0 && i < int(points.size())) points[size_t(i)] = p;
}

// The index is not checked here, unlike in setPosition(); callers keep it within positionCount().
glm::vec3 LineRenderer::worldPoint(int i) const {
    glm::vec3 p = points[size_t(i)];
    return useWorldSpace ? p : object().transformPoint(p);
}

std::vector<LineRenderer::Knot> LineRenderer::knots() const {
    int n = positionCount();
    float half = width * 0.5f;
    std::vector<Knot> out;
    if (segmentLength <= 0) {
        for (int i = 0; i < n; ++i)
            out.push_back({worldPoint(i), half, color.vec()});
        return out;
    }
    float total = 0;
    for (int i = 1; i < n; ++i)
        total += glm::distance(worldPoint(i - 1), worldPoint(i));
    // Clamped as a float: a tiny segmentLength makes a count no int holds (undefined, not large).
    int segments = int(std::clamp(std::ceil(total / segmentLength), 1.0f, float(kMaxSegments)));
    float step = total / float(segments);
    // Each segment: joint, swell, joint; the colour holds across a segment and flips at its joint.
    float along = 0; // distance walked along the polyline so far
    int leg = 1;
    glm::vec3 from = worldPoint(0);
    auto pointAt = [&](float d) {
        while (leg < n - 1 && along + glm::distance(from, worldPoint(leg)) < d) {
            along += glm::distance(from, worldPoint(leg));
            from = worldPoint(leg++);
        }
        glm::vec3 to = worldPoint(leg);
        float len = glm::distance(from, to);
        float t = len > 1e-9f ? std::clamp((d - along) / len, 0.0f, 1.0f) : 0.0f;
        return from + (to - from) * t;
    };
    for (int s = 0; s < segments; ++s) {
        glm::vec4 c = (s % 2 ? segmentColor : color).vec();
        float a = step * float(s);
        out.push_back({pointAt(a), half * pinch, c});
        out.push_back({pointAt(a + step * 0.5f), half, c});
        out.push_back({pointAt(a + step), half * pinch, c});
    }
    return out;
}

void LineRenderer::appendRibbon(const glm::vec3& eye, std::vector<Vertex>& out) const {
    if (positionCount() < 2 || width <= 0) return;
    std::vector<Knot> k = knots();
    int n = int(k.size());
    glm::vec3 prevL{}, prevR{};
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = k[size_t(i)].p;
        // The direction runs from the previous knot to the next, which averages the bend at inner
        // knots; at the two ends the knot itself stands in for the missing neighbour.
        glm::vec3 along = k[size_t(std::min(i + 1, n - 1))].p - k[size_t(std::max(i - 1, 0))].p;
        glm::vec3 side = glm::cross(along, p - eye);
        float len = glm::length(side);
        float h = k[size_t(i)].halfWidth;
        // The cross product vanishes when the line points straight at the eye or neighbouring
        // knots coincide; a fixed x offset then avoids dividing by zero.
        side = len > 1e-9f ? side / len * h : glm::vec3(h, 0, 0);
        glm::vec3 left = p - side, right = p + side;
        // A segment's quad takes the colour of its far end, so each segment is one colour.
        glm::vec4 c = k[size_t(i)].color;
        if (i > 0) {
            out.insert(out.end(), {{prevL, c}, {prevR, c}, {right, c}});
            out.insert(out.end(), {{prevL, c}, {right, c}, {left, c}});
        }
        prevL = left;
        prevR = right;
    }
}

void LineRenderer::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void LineRenderer::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
