#pragma once
#include "platform/render/GraphicsContext.h"

#include <memory>
#include <string>
#include <thread>

namespace bramble {

struct PlatformOptions;

// Starts making a GraphicsContext. On SDL's offscreen driver the window and context are made on a
// worker thread (loading the GL driver is most of a headless start), so the world can load
// meanwhile; other drivers (windows, the browser) make them at once on the calling thread, as SDL
// asks of them. take() waits for the context and makes it current on the calling thread.
class GraphicsContextStart {
  public:
    explicit GraphicsContextStart(const PlatformOptions& options);
    ~GraphicsContextStart(); // waits for the worker; a context never taken ends here
    GraphicsContextStart(const GraphicsContextStart&) = delete;
    GraphicsContextStart& operator=(const GraphicsContextStart&) = delete;

    // The context, current on this thread; null, with the reason in `error`, if none could be made.
    // Once: later calls give null.
    std::unique_ptr<GraphicsContext> take(std::string& error);

  private:
    void wait();

    std::unique_ptr<GraphicsContext> context_;
    std::string error_;
    bool videoHeld_ = false; // for the worker's context, given back here if it failed
#ifndef __EMSCRIPTEN__
    std::thread worker_;
#endif
};

} // namespace bramble
