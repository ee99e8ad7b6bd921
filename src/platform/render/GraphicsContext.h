#pragma once
#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace bramble {

struct PlatformOptions;

// The SDL window and its OpenGL 3.3 core context. Headless, the window lives on SDL's offscreen
// driver (EGL on Mesa's software renderer), so pictures can be drawn and read back with no display.
// create() leaves it current on the calling thread; GraphicsContextStart may make it on a worker.
class GraphicsContext {
  public:
    // The reason given when a window is asked for and there is no display to show it on.
    static const char* const kNoDisplay;
    // Null, with a reason in `error`, when no window or context could be made.
    static std::unique_ptr<GraphicsContext> create(const PlatformOptions& options, std::string& error);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    SDL_Window* window() const { return window_; }
    bool headless() const { return headless_; }
    glm::ivec2 windowSize() const;   // in window pixels (what pointer positions use)
    glm::ivec2 drawableSize() const; // in framebuffer pixels (what the viewport uses)
    void makeCurrent();

    // Shows the back buffer, then sleeps so that at most `targetFrameRate` frames run per second
    // (<= 0: no limit beyond vsync). Headless runs never sleep.
    void present(int targetFrameRate);
    void finish(); // waits until everything asked of the GPU so far is done

    // Whether the GPU context is lost: a browser took the page's WebGL context away, or the desktop
    // driver reset (robust contexts report it; a context that can't be made robust never does). Once
    // lost it stays lost until regain(). Checked once a frame.
    bool lost();
    // After a loss, a context to draw with again, current, in which no earlier GL object exists:
    // the desktop makes a new one for the window; a browser gives the page's back when it restores
    // it (false until then). False, with the reason in `error` on the desktop, while there is none.
    bool regain(std::string& error);
    // Has the next lost() report a driver reset, so the whole rebuild can be tested.
    void loseForTest() { testLoss_ = true; }
    bool robust() const { return robust_; } // a driver reset would be reported

    // The current back buffer as top-down RGBA rows; call after drawing and before present().
    std::vector<unsigned char> readPixels(glm::ivec2& size) const;
    bool screenshot(const std::string& path, std::string& error) const;

  private:
    friend class GraphicsContextStart;
    GraphicsContext() = default;
    // SDL's video for one more context; given back by the context's end, or by releaseVideo().
    static bool acquireVideo(bool headless, std::string& error);
    static void releaseVideo();
    // The window and its context, current on the calling thread; video already acquired.
    static std::unique_ptr<GraphicsContext> make(const PlatformOptions& options, std::string& error);
    void release();                    // no longer current on the calling thread
    bool createGl(std::string& error); // the window's context (robust where the driver allows), current
    void watchPage();                  // a browser: ask that a lost context be given back

    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool headless_ = true;
    double lastPresent_ = 0;
    bool robust_ = false;
    bool lost_ = false, testLoss_ = false;
    int webgl_ = 0; // a browser's handle of the page's WebGL context
};

} // namespace bramble
