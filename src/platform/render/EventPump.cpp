/*
 * Drains SDL's event queue and passes each event on to the world's Input or its background pause.
 * Finger and mouse presses each keep their own held flag, so moves and releases count only after a
 * press that was accepted. The quit flag is never reset here: once set, pump() keeps returning
 * false.
 */
#include "platform/render/EventPump.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"

#include <SDL.h>

namespace bramble {

bool EventPump::pump(World& world) {
    // Without SDL's video subsystem there is no queue to poll, but an earlier quit still counts.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return !quit_;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(world, e);
    return !quit_;
}

// Losing focus and being minimised may both arrive for one action, so this can run twice in a row
// with the same value.
void EventPump::setPaused(World& world, bool paused) {
    paused_ = paused;
    world.setInBackground(paused);
}

void EventPump::handle(World& world, const SDL_Event& e) {
    Input* input = world.system<Input>();
    // Finger events fall to id 0 here, which finds no window, so their size comes from Input's
    // screen size instead.
    SDL_Window* window =
        SDL_GetWindowFromID(e.type == SDL_WINDOWEVENT                                      ? e.window.windowID
                            : e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ? e.button.windowID
                            : e.type == SDL_MOUSEMOTION                                    ? e.motion.windowID
                                                                                           : 0);
    int w = 0, h = 0;
    if (window)
        SDL_GetWindowSize(window, &w, &h);
    else if (input) {
        w = int(input->screenSize().x);
        h = int(input->screenSize().y);
    }
    // SDL counts y down from the top; the game's pointer counts up from the bottom.
    auto mouse = [&](int x, int y) { return glm::vec2(float(x), float(h - y)); };
    // Finger positions arrive as fractions of the window: on 540 by 960, (0.5, 0.25) becomes (270,
    // 720).
    auto finger = [&](float x, float y) { return glm::vec2(x * float(w), (1.0f - y) * float(h)); };

    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (input) input->setScreenSize({float(e.window.data1), float(e.window.data2)});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            setPaused(world, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            setPaused(world, false);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // Holding the key sends repeats; dropping them makes one press count as one back.
        if (input && !e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            input->pushBack();
        break;
    case SDL_FINGERDOWN:
        // The first finger down owns the pointer until it lifts; others are ignored meanwhile, and
        // their moves and releases fail the id test below.
        if (input && !fingerDown_) {
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            input->pushDown(finger(e.tfinger.x, e.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        if (input && fingerDown_ && e.tfinger.fingerId == finger_)
            input->pushMove(finger(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (input && fingerDown_ && e.tfinger.fingerId == finger_) {
            fingerDown_ = false;
            input->pushUp(finger(e.tfinger.x, e.tfinger.y));
        }
        break;
    // A touch also arrives as an emulated mouse event; the finger event already counted it.
    case SDL_MOUSEBUTTONDOWN:
        if (input && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
            !mouseDown_) {
            mouseDown_ = true;
            input->pushDown(mouse(e.button.x, e.button.y));
        }
        break;
    // A release counts only if its press was taken, so Input gets no mouse release without a press
    // before it.
    case SDL_MOUSEBUTTONUP:
        if (input && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
            mouseDown_) {
            mouseDown_ = false;
            input->pushUp(mouse(e.button.x, e.button.y));
        }
        break;
    // Moves without the button held are dropped, so hovering does not reach Input.
    case SDL_MOUSEMOTION:
        if (input && e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
            input->pushMove(mouse(e.motion.x, e.motion.y));
        break;
    default:
        break;
    }
}

} // namespace bramble
