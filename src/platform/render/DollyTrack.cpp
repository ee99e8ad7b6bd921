#include "platform/render/DollyTrack.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {
// Centripetal Catmull-Rom from p1 to p2: knots spaced by the square root of each chord, so that a
// short handle beside a long run neither loops nor runs backwards, as the uniform curve does.
glm::vec3 catmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    // A floor on the knot spacing keeps repeated waypoints from dividing by zero.
    auto knot = [](glm::vec3 a, glm::vec3 b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); };
    float d01 = knot(p0, p1), d12 = knot(p1, p2), d23 = knot(p2, p3);
    // Tangents at p1 and p2, scaled to this segment's knot span.
    glm::vec3 m1 = (p2 - p1) + d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12));
    glm::vec3 m2 = (p2 - p1) + d12 * ((p3 - p2) / d23 - (p3 - p1) / (d12 + d23));
    float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 + (t3 - t2) * m2;
}
} // namespace

float DollyTrack::maxPosition() const {
    if (waypoints.empty()) return 0;
    return float(looped ? waypoints.size() : waypoints.size() - 1);
}

float DollyTrack::clampPosition(float p) const {
    float end = maxPosition();
    if (end <= 0 || !std::isfinite(p)) return 0;
    if (!looped) return std::clamp(p, 0.0f, end);
    // fmod keeps the sign, so negatives need one more lap: with four looped waypoints, -0.5
    // becomes 3.5.
    p = std::fmod(p, end);
    return p < 0 ? p + end : p;
}

glm::vec3 DollyTrack::localPosition(float pathPosition) const {
    int n = int(waypoints.size());
    if (n == 0) return glm::vec3(0);
    if (n == 1) return waypoints[0];
    float p = clampPosition(pathPosition);
    // The cap keeps the very end in the last segment: with four open waypoints, position 3 gives i
    // = 2 and t = 1.
    int i = std::min(int(std::floor(p)), looped ? n - 1 : n - 2);
    float t = p - float(i);
    auto at = [&](int k) {
        if (looped) return waypoints[size_t(((k % n) + n) % n)];
        // Past the ends, mirror the neighbour so that the path leaves the end waypoint straight.
        if (k < 0) return 2.0f * waypoints[0] - waypoints[1];
        if (k >= n) return 2.0f * waypoints[size_t(n - 1)] - waypoints[size_t(n - 2)];
        return waypoints[size_t(k)];
    };
    return catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t);
}

glm::vec3 DollyTrack::position(float pathPosition) const {
    return object().transformPoint(localPosition(pathPosition));
}

glm::vec3 DollyTrack::tangent(float pathPosition) const {
    const float h = 1e-3f;
    float p = clampPosition(pathPosition);
    // On an open track the samples stop at the ends, so the difference there is one-sided; on a
    // looped one they may cross the seam, as position() wraps them.
    float a = looped ? p - h : std::max(0.0f, p - h);
    float b = looped ? p + h : std::min(maxPosition(), p + h);
    glm::vec3 d = position(b) - position(a);
    float len = glm::length(d);
    if (len < 1e-9f) return object().forward();
    return d / len;
}

} // namespace bramble
