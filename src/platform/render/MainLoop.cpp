#include "platform/render/MainLoop.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <thread>

namespace bramble {

#ifndef __EMSCRIPTEN__

void MainLoop::run(std::function<bool()> frame, std::function<void()> atEnd) {
    while (frame()) {
    }
    atEnd();
}

void MainLoop::rest() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

#else

namespace {
std::function<bool()> loopFrame;
std::function<void()> loopEnd;
bool ended = false;
// Frame times for the page's readout, summed over half a second.
double statsSince = 0, statsBusy = 0;
int statsFrames = 0, frameCount = 0;

void oneFrame() {
    if (ended) return;
    double start = emscripten_get_now();
    bool more = loopFrame();
    double end = emscripten_get_now();
    if (++frameCount == 1)
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    statsBusy += end - start;
    ++statsFrames;
    if (end - statsSince >= 500) {
        EM_ASM(
            {
                if (Module.onFrameStats) Module.onFrameStats($0, $1);
            },
            statsBusy / statsFrames, 1000.0 * statsFrames / (end - statsSince));
        statsSince = end;
        statsBusy = 0;
        statsFrames = 0;
    }
    if (!more) {
        ended = true;
        emscripten_cancel_main_loop();
        loopEnd();
        EM_ASM({
            if (Module.onGameEnd) Module.onGameEnd();
        });
    }
}

void frameFromTimer(void*) {
    oneFrame();
}

// The page is being hidden: its animation frames stop now, so the frame that reads SDL's hidden event
// (and sends the application pause, which saves) runs from a timer instead.
int SDLCALL watchHidden(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN)
        emscripten_async_call(frameFromTimer, nullptr, 0);
    return 0;
}
} // namespace

void MainLoop::run(std::function<bool()> frame, std::function<void()> atEnd) {
    loopFrame = std::move(frame);
    loopEnd = std::move(atEnd);
    SDL_AddEventWatch(watchHidden, nullptr);
    statsSince = emscripten_get_now();
    emscripten_set_main_loop(oneFrame, 0, 1);
}

void MainLoop::rest() {}

#endif

} // namespace bramble
