#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DollyCart.h"
#include "platform/render/DollyTrack.h"
#include "support/HeadlessWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bramble {
namespace {

constexpr float kTol = 1e-4f;

void expectNear(glm::vec3 a, glm::vec3 b, float tol = kTol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraFixture : ::testing::Test {
    testing::HeadlessWorld w;
    Camera* cam = nullptr;
    void SetUp() override {
        // The pixels in the tests rest on this size: (270, 480) is the centre, and the aspect
        // ratio is 540 / 960 = 0.5625.
        w->system<Input>()->setScreenSize({540, 960});
        SceneObject* o = w.object("Main Camera");
        o->tag = "MainCamera";
        o->setPosition({1, 2, 3});
        // The right-hand factor acts first: a 10 degree tilt about X, then a 30 degree turn about
        // the world's Y, which keeps the camera's right axis level.
        o->setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                       glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0)));
        cam = o->addComponent<Camera>();
    }
};

TEST_F(CameraFixture, RayThroughCentreGoesAlongForward) {
    Ray r = cam->screenPointToRay({270, 480});
    expectNear(r.direction, cam->object().forward());
    // It starts on the near plane, in front of the camera.
    expectNear(r.origin, cam->object().position() + cam->object().forward() * cam->nearClipPlane);
}

TEST_F(CameraFixture, RaysThroughEdgesMatchTheFieldOfView) {
    SceneObject& o = cam->object();
    auto angleTo = [&](glm::vec2 px, glm::vec3 axis) {
        glm::vec3 d = cam->screenPointToRay(px).direction;
        // The angle off forward, in the plane of forward and `axis`.
        return glm::degrees(std::atan2(glm::dot(d, axis), glm::dot(d, o.forward())));
    };
    // Pixel y counts up from the bottom, so 960 is the top.
    EXPECT_NEAR(angleTo({270, 960}, o.up()), 30.0f, 1e-2f); // top edge: half the vertical field
    EXPECT_NEAR(angleTo({270, 0}, o.up()), -30.0f, 1e-2f);  // bottom edge
    // Bottom-left corner: horizontally the field widens by the aspect ratio.
    float halfH = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 540.0f / 960.0f));
    // halfH comes to about 18 degrees: tan 30 is 0.577, times 0.5625 is 0.325, whose arctangent is
    // 18.
    glm::vec3 d = cam->screenPointToRay({0, 0}).direction;
    // Dividing by the depth along forward separates the sideways and upward angles, which a corner
    // ray mixes.
    float depth = glm::dot(d, o.forward());
    EXPECT_NEAR(glm::degrees(std::atan(glm::dot(d, o.right()) / depth)), -halfH, 1e-2f);
    EXPECT_NEAR(glm::degrees(std::atan(glm::dot(d, o.up()) / depth)), -30.0f, 1e-2f);
}

// A phone taller than 9:16 sees the same width of the lane and more above and below; a wider window
// keeps the vertical field and sees more at the sides. The rays through the screen's edges follow.
TEST_F(CameraFixture, TallScreensKeepTheHorizontalFieldOfTheNarrowestShape) {
    SceneObject& o = cam->object();
    auto halfAngles = [&](glm::vec2 screen) {
        w->system<Input>()->setScreenSize(screen);
        glm::vec3 right = cam->screenPointToRay({screen.x, screen.y * 0.5f}).direction;
        glm::vec3 top = cam->screenPointToRay({screen.x * 0.5f, screen.y}).direction;
        return glm::vec2(glm::degrees(std::atan2(glm::dot(right, o.right()), glm::dot(right, o.forward()))),
                         glm::degrees(std::atan2(glm::dot(top, o.up()), glm::dot(top, o.forward()))));
    };
    float halfWidthAt916 = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 9.0f / 16.0f));
    struct Case {
        const char* name;
        glm::vec2 screen;
        float halfHorizontal, halfVertical;
    };
    const Case cases[] = {
        {"9:16", {540, 960}, halfWidthAt916, 30},
        {"19.5:9",
         {390, 845},
         halfWidthAt916,
         glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * (9.0f / 16.0f) * (845.0f / 390.0f)))},
        {"square", {800, 800}, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec2 a = halfAngles(c.screen);
        EXPECT_NEAR(a.x, c.halfHorizontal, 1e-2f);
        EXPECT_NEAR(a.y, c.halfVertical, 1e-2f);
    }
    cam->narrowestAspect = 0; // always the vertical field
    EXPECT_NEAR(halfAngles({390, 845}).y, 30.0f, 1e-2f);
}

TEST_F(CameraFixture, WorldToScreenInvertsTheRay) {
    for (glm::vec2 px : {glm::vec2(270, 480), glm::vec2(10, 900), glm::vec2(530, 20)}) {
        // The distance is arbitrary: any point along the ray should land on the same pixel.
        glm::vec3 p = cam->screenPointToRay(px).at(7.5f);
        glm::vec3 s = cam->worldToScreenPoint(p);
        EXPECT_NEAR(s.x, px.x, 1e-2f);
        EXPECT_NEAR(s.y, px.y, 1e-2f);
        EXPECT_GT(s.z, 0);
    }
    // A negative z marks a point behind the camera, which x and y alone would not reveal.
    EXPECT_LT(cam->worldToScreenPoint(cam->object().position() - cam->object().forward()).z, 0);
}

TEST_F(CameraFixture, MainCameraPrefersTheTag) {
    SceneObject* other = w.object("Other");
    // Enabled but untagged, so it loses to the tagged camera, and later to the one created before
    // it.
    auto* second = other->addComponent<Camera>();
    EXPECT_EQ(Camera::main(w.world()), cam);
    cam->object().tag = "Untagged";
    EXPECT_EQ(Camera::main(w.world()), cam); // no tag anywhere: the first enabled one
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(w.world()), second);
    other->destroy();
    w.frames(1);
    // The first camera is still switched off and the second is gone, so the answer is null.
    EXPECT_EQ(Camera::main(w.world()), nullptr);
}

TEST(DollyTrack, PassesThroughWaypointsAndBetweenThem) {
    testing::HeadlessWorld w;
    SceneObject* t = w.object("Track");
    // Waypoints are relative to the track's object, which is why the expected points have y = 1.
    t->setPosition({0, 1, 0});
    auto* track = t->addComponent<DollyTrack>();
    track->waypoints = {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}, {4, 0, 12}};
    // Path positions count waypoints, not length: 1 is the second waypoint and 0.5 lies halfway to
    // it, at z = 2.
    struct Case {
        float pos;
        glm::vec3 expected;
    } cases[] = {
        {0, {0, 1, 0}},    {1, {0, 1, 4}}, {3, {4, 1, 12}}, {-2, {0, 1, 0}}, {9, {4, 1, 12}}, // ends clamp
        {0.5f, {0, 1, 2}},                                                                    // straight part
    };
    for (auto& c : cases)
        expectNear(track->position(c.pos), c.expected, 1e-4f);
    // Between the bend's waypoints the path lies between them and moves on smoothly.
    glm::vec3 mid = track->position(2.5f);
    // The bend runs from (0, 8) to (4, 12) in x and z. Bounds 0.5 inside those ends leave the
    // exact curve open.
    EXPECT_GT(mid.x, 0.5f);
    EXPECT_LT(mid.x, 3.5f);
    EXPECT_GT(mid.z, 8.5f);
    EXPECT_LT(mid.z, 11.5f);
    expectNear(track->tangent(0.5f), {0, 0, 1}, 1e-3f);
    track->looped = true;
    // Open, the four waypoints end at position 3; the loop adds a stretch from the last back to
    // the first. Position 5 then wraps to 5 - 4 = 1.
    EXPECT_FLOAT_EQ(track->maxPosition(), 4);
    expectNear(track->position(5), track->position(1), 1e-4f);
}

// Short handles beside long runs (how a level puts its stops on the track) must not send the path
// backwards, whichever way the run goes; repeated waypoints give a still point, not NaN.
TEST(DollyTrack, NeverRunsBackBetweenWaypoints) {
    testing::HeadlessWorld w;
    auto* track = w.object("Track")->addComponent<DollyTrack>();
    struct Case {
        const char* what;
        std::vector<glm::vec3> waypoints;
    } cases[] = {
        {"straight", {{0, 1.6f, 0}, {0, 1.6f, 2}, {0, 1.6f, 28}, {0, 1.6f, 30}, {0, 1.6f, 32}}},
        {"down a step", {{0, 1.6f, 0}, {0, 1.6f, 2}, {0, 0.4f, 40}, {0, 0.4f, 42}, {0, 0.4f, 44}}},
        {"round a bend", {{0, 0, 0}, {0, 0, 2}, {18, 0, 20}, {20, 0, 20}, {22, 0, 20}}},
        {"repeated", {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        track->waypoints = c.waypoints;
        for (int seg = 0; seg + 1 < int(c.waypoints.size()); ++seg) {
            glm::vec3 way = c.waypoints[size_t(seg + 1)] - c.waypoints[size_t(seg)];
            glm::vec3 prev = track->position(float(seg));
            float leastAhead = 0;
            for (int k = 1; k <= 100; ++k) {
                glm::vec3 p = track->position(float(seg) + float(k) / 100);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
                leastAhead = std::min(leastAhead, glm::dot(p - prev, way));
                prev = p;
            }
            EXPECT_GE(leastAhead, 0.0f) << "segment " << seg;
        }
    }
}

TEST(DollyCart, PlacesItsObjectAfterTweensEachFrame) {
    testing::HeadlessWorld w;
    auto* track = w.object("Track")->addComponent<DollyTrack>();
    track->waypoints = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    SceneObject* camObj = w.object("Camera");
    auto* cart = camObj->addComponent<DollyCart>();
    cart->track = track->handle<DollyTrack>();
    // Halfway between the waypoints at z = 10 and z = 20, hence 15.
    cart->pathPosition = 1.5f;
    w.frames(1);
    expectNear(camObj->position(), {0, 0, 15});
    expectNear(camObj->forward(), {0, 0, 1}, 1e-4f);

    SceneObject* target = w.object("Target");
    target->setPosition({10, 0, 15});
    // A look-at target overrides the track's direction. From (0, 0, 5) to (10, 0, 15) the view
    // runs along (10, 0, 10).
    cart->lookAt = target->handle();
    cart->pathPosition = 0.5f;
    w.frames(1);
    expectNear(camObj->position(), {0, 0, 5});
    expectNear(camObj->forward(), glm::normalize(glm::vec3(10, 0, 10)), 1e-4f);

    target->destroy(); // a gone target: back to looking along the track
    w.frames(2);
    expectNear(camObj->forward(), {0, 0, 1}, 1e-4f);
}

} // namespace
} // namespace bramble
