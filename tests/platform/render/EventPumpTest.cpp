#include "platform/render/EventPump.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "support/HeadlessWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace bramble {
namespace {

// Keeps each argument in call order, so a repeated pause shows up as an extra element and not just
// as the same final state.
struct PauseProbe : Component {
    std::vector<bool> calls;
    void onApplicationPause(bool p) override { calls.push_back(p); }
};

// Counts its frames and the steps of a routine that waits in real time.
struct Ticker : Component {
    int frames = 0, realTicks = 0;
    void onStart() override { startRoutine(tick()); }
    void onUpdate() override { ++frames; }
    Routine tick() {
        for (;;) {
            // Counts only after a full wait, so half a second of running time gives about 0.5 /
            // 0.1 = 5 ticks.
            co_await waitRealSeconds(0.1);
            ++realTicks;
        }
    }
};

struct EventPumpFixture : ::testing::Test {
    testing::HeadlessWorld w;
    EventPump pump;
    Input* input = nullptr;
    void SetUp() override {
        input = w->system<Input>();
        // Finger events carry fractions of the screen, so the expected pixel positions below all
        // follow from this size.
        input->setScreenSize({540, 960});
    }
    void send(SDL_Event e) { pump.handle(w.world(), e); }
    // A zero in which stands for a real mouse; SDL_TOUCH_MOUSEID marks the mouse events that SDL
    // makes up from a touch.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
        return e;
    }
    // Here x and y run from 0 to 1 with y counted from the top, unlike the pixel coordinates of
    // mouse().
    static SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        return e;
    }
    // The two data values matter for size events, where they are width and height; the focus and
    // visibility events leave them at 0.
    static SDL_Event window(Uint8 event, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }
};

TEST_F(EventPumpFixture, TouchCountsOnceAndComesOutBottomUp) {
    send(finger(SDL_FINGERDOWN, 0.25f, 0.25f));
    send(mouse(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_TOUCH_MOUSEID)); // SDL's copy of the same touch
    send(finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2));                   // a second finger is not the pointer
    w.frames(1);
    EXPECT_TRUE(input->pointerDown());
    // 0.25 * 540 = 135 across; 0.25 * 960 = 240 from the top, which is 960 - 240 = 720 from the
    // bottom. The second finger at 0.9 must not have moved it.
    EXPECT_EQ(input->pointerPosition(), glm::vec2(135, 720));
    send(finger(SDL_FINGERUP, 0.9f, 0.9f, 2));
    send(mouse(SDL_MOUSEBUTTONUP, 135, 240, SDL_TOUCH_MOUSEID));
    w.frames(1);
    // The second finger and SDL's mouse copy have both gone up, but the first finger is still
    // down, so neither may release the pointer.
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_FALSE(input->pointerUp());
    send(finger(SDL_FINGERUP, 0.5f, 0.5f));
    w.frames(1);
    EXPECT_TRUE(input->pointerUp());
    // The lifting finger also moves the pointer: half of 540 is 270 and half of 960 is 480.
    EXPECT_EQ(input->pointerPosition(), glm::vec2(270, 480));
}

TEST_F(EventPumpFixture, LeftMouseButtonIsThePointer) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 950, 0, SDL_BUTTON_RIGHT));
    w.frames(1);
    EXPECT_FALSE(input->pointerDown());
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 950));
    w.frames(1);
    EXPECT_TRUE(input->pointerDown());
    // Mouse y is flipped as well: 960 - 950 = 10.
    EXPECT_EQ(input->pointerPosition(), glm::vec2(10, 10));
}

// Away from the front nothing moves: game and real time, real-time waits, per-frame hooks and a
// falling body all stand still, then go on from where they were, whichever event sent the app away.
// A falling ball, a routine waiting in real time and a pause probe, to see a world stand and go on.
struct StandingRig {
    testing::HeadlessWorld w;
    SceneObject* ball = w.object("Ball");
    Ticker* ticker = nullptr;
    PauseProbe* probe = nullptr;
    double game = 0, real = 0;
    float y = 0;
    int frames = 0, ticks = 0;

    StandingRig() {
        ball->setPosition({0, 10, 0});
        ball->addComponent<SphereCollider>()->radius = 0.1f;
        ball->addComponent<PhysicsBody>();
        ticker = w.object("Ticker")->addComponent<Ticker>();
        probe = w.object("Probe")->addComponent<PauseProbe>();
        w.run(0.5);
    }
    void mark() {
        game = w->time().time();
        real = w->time().realTime();
        y = ball->position().y;
        frames = ticker->frames;
        ticks = ticker->realTicks;
    }
    void expectStood() {
        EXPECT_EQ(w->time().time(), game);
        EXPECT_EQ(w->time().realTime(), real);
        EXPECT_EQ(ball->position().y, y);
        EXPECT_EQ(ticker->frames, frames);
        EXPECT_EQ(ticker->realTicks, ticks);
    }
    void expectWentOn() {
        w.frames(2); // a physics step is 0.02 s: a single frame may hold none
        EXPECT_NEAR(w->time().time(), game + 2.0 / 60, 1e-6);
        EXPECT_LT(ball->position().y, y);
        EXPECT_GT(ball->position().y, y - 0.2f) << "the fall went on from where it was";
        w.run(0.5);
        EXPECT_NEAR(ticker->realTicks, ticks + 5, 1);
    }
};

TEST_F(EventPumpFixture, LosingTheFrontStopsTimeRoutinesAndPhysics) {
    for (Uint8 away : {Uint8(SDL_WINDOWEVENT_FOCUS_LOST), Uint8(SDL_WINDOWEVENT_MINIMIZED),
                       Uint8(SDL_WINDOWEVENT_HIDDEN)}) {
        SCOPED_TRACE(int(away));
        StandingRig rig;
        EventPump p;
        SDL_Event e = window(away);
        p.handle(rig.w.world(), e);
        rig.mark();
        rig.w.frames(120);
        rig.expectStood();

        e = window(SDL_WINDOWEVENT_FOCUS_GAINED);
        p.handle(rig.w.world(), e);
        rig.expectWentOn();
    }
}

// While the picture is lost the world stands as in the background, but the app isn't paused, and
// the window coming back in front doesn't start it again before the picture is back.
TEST_F(EventPumpFixture, ALostPictureStandsTheWorldWithoutAPause) {
    StandingRig rig;
    rig.w->setGraphicsLost(true);
    rig.mark();
    EventPump p;
    for (Uint8 event : {Uint8(SDL_WINDOWEVENT_FOCUS_LOST), Uint8(SDL_WINDOWEVENT_FOCUS_GAINED)}) {
        SDL_Event e = window(event);
        p.handle(rig.w.world(), e);
        rig.w.frames(60);
    }
    rig.expectStood();
    EXPECT_EQ(rig.probe->calls, (std::vector<bool>{true, false})) << "only the window's own pause";

    rig.w->setGraphicsLost(false);
    rig.expectWentOn();
    EXPECT_EQ(rig.probe->calls.size(), 2u);
}

TEST_F(EventPumpFixture, WindowEventsPauseResizeAndQuit) {
    auto* probe = w.object("Probe")->addComponent<PauseProbe>();
    w.frames(1);
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    send(window(SDL_WINDOWEVENT_MINIMIZED)); // still the same pause
    send(window(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_TRUE(w->inBackground());
    send(window(SDL_WINDOWEVENT_RESTORED));
    send(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(w->inBackground());
    // Three events that send the app away and two that bring it back make exactly one call each
    // way.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    send(key);
    w.frames(1);
    EXPECT_TRUE(input->backPressed());
    // The key press lasts a single frame and clears without a key-up event.
    w.frames(1);
    EXPECT_FALSE(input->backPressed());
    send(window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280));
    EXPECT_EQ(input->screenSize(), glm::vec2(720, 1280));
    // Neither the pauses nor the escape key may count as a wish to quit.
    EXPECT_FALSE(pump.quitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    send(q);
    EXPECT_TRUE(pump.quitRequested());
}

} // namespace
} // namespace bramble
