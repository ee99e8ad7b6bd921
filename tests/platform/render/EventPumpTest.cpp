#include "platform/render/EventPump.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "support/HeadlessWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace bramble {
namespace {

struct PauseProbe : Component {
    std::vector<bool> calls;
    void onApplicationPause(bool p) override { calls.push_back(p); }
};

struct EventPumpFixture : ::testing::Test {
    testing::HeadlessWorld w;
    EventPump pump;
    Input* input = nullptr;
    void SetUp() override {
        input = w->system<Input>();
        input->setScreenSize({540, 960});
    }
    void send(SDL_Event e) { pump.handle(w.world(), e); }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
        return e;
    }
    static SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        return e;
    }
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
    EXPECT_EQ(input->pointerPosition(), glm::vec2(135, 720));
    send(finger(SDL_FINGERUP, 0.9f, 0.9f, 2));
    send(mouse(SDL_MOUSEBUTTONUP, 135, 240, SDL_TOUCH_MOUSEID));
    w.frames(1);
    EXPECT_TRUE(input->pointerHeld());
    EXPECT_FALSE(input->pointerUp());
    send(finger(SDL_FINGERUP, 0.5f, 0.5f));
    w.frames(1);
    EXPECT_TRUE(input->pointerUp());
    EXPECT_EQ(input->pointerPosition(), glm::vec2(270, 480));
}

TEST_F(EventPumpFixture, LeftMouseButtonIsThePointer) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 950, 0, SDL_BUTTON_RIGHT));
    w.frames(1);
    EXPECT_FALSE(input->pointerDown());
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 950));
    w.frames(1);
    EXPECT_TRUE(input->pointerDown());
    EXPECT_EQ(input->pointerPosition(), glm::vec2(10, 10));
}

TEST_F(EventPumpFixture, WindowEventsPauseResizeAndQuit) {
    auto* probe = w.object("Probe")->addComponent<PauseProbe>();
    w.frames(1);
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    send(window(SDL_WINDOWEVENT_MINIMIZED)); // still the same pause
    send(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    send(window(SDL_WINDOWEVENT_SIZE_CHANGED, 720, 1280));
    EXPECT_EQ(input->screenSize(), glm::vec2(720, 1280));
    EXPECT_FALSE(pump.quitRequested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    send(q);
    EXPECT_TRUE(pump.quitRequested());
}

} // namespace
} // namespace bramble
