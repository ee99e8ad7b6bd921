#include "platform/render/GraphicsContextStart.h"

#include "platform/core/PlatformOptions.h"

#include <SDL.h>

#include <cstring>

namespace bramble {

GraphicsContextStart::GraphicsContextStart(const PlatformOptions& options) {
#ifndef __EMSCRIPTEN__ // the browser build has no threads
    if (options.headless) {
        // SDL's video starts on this thread; only the window and its context go to the worker.
        if (!GraphicsContext::acquireVideo(true, error_)) return;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "offscreen") == 0) {
            videoHeld_ = true;
            PlatformOptions o = options;
            o.contextStart.reset(); // the worker mustn't hold its own start
            worker_ = std::thread([this, o] {
                context_ = GraphicsContext::make(o, error_);
                if (context_) context_->release();
                // SDL's state for this thread would outlive it: a std::thread has no cleanup.
                SDL_TLSCleanup();
            });
            return;
        }
        // An explicit SDL_VIDEODRIVER may name a driver that wants its windows on this thread.
        context_ = GraphicsContext::make(options, error_);
        if (!context_) GraphicsContext::releaseVideo();
        return;
    }
#endif
    context_ = GraphicsContext::create(options, error_);
}

GraphicsContextStart::~GraphicsContextStart() {
    wait();
}

void GraphicsContextStart::wait() {
#ifndef __EMSCRIPTEN__
    if (worker_.joinable()) worker_.join();
#endif
    // A context holds its own share of the video; a failed one gives it back.
    if (videoHeld_ && !context_) GraphicsContext::releaseVideo();
    videoHeld_ = false;
}

std::unique_ptr<GraphicsContext> GraphicsContextStart::take(std::string& error) {
    wait();
    if (!context_) {
        error = error_.empty() ? std::string("no context") : error_;
        return nullptr;
    }
    context_->makeCurrent();
    return std::move(context_);
}

} // namespace bramble
