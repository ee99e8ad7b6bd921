#include "platform/render/GraphicsContext.h"

#include "platform/core/PlatformOptions.h"
#include "platform/render/ScreenshotWriter.h"

#include "platform/render/Gl.h"
#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstddef>
#include <mutex>

namespace bramble {

const char* const GraphicsContext::kNoDisplay =
    "no display: use --headless (with --autoplay, --screenshots DIR) to run without a window";

namespace {
int videoUsers = 0; // SDL's video subsystem is shared by every context of the process
// A context may be made on a worker thread (GraphicsContextStart); SDL's video state isn't
// thread-safe, so its making, its end and the video's start and stop take turns.
std::mutex videoLock;

[[maybe_unused]] double seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}
} // namespace

bool GraphicsContext::acquireVideo(bool headless, std::string& error) {
    std::lock_guard lock(videoLock);
    if (videoUsers == 0) {
        // Tests and headless runs draw offscreen; an explicit SDL_VIDEODRIVER still wins.
        if (headless && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        // With no display SDL quietly falls back to a driver that shows nothing.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!headless && !SDL_getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            error = GraphicsContext::kNoDisplay;
            return false;
        }
    }
    ++videoUsers;
    return true;
}

void GraphicsContext::releaseVideo() {
    std::lock_guard lock(videoLock);
    if (--videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GraphicsContext> GraphicsContext::create(const PlatformOptions& options, std::string& error) {
    if (!acquireVideo(options.headless, error)) return nullptr;
    auto c = make(options, error);
    if (!c) releaseVideo();
    return c;
}

std::unique_ptr<GraphicsContext> GraphicsContext::make(const PlatformOptions& options, std::string& error) {
    std::unique_ptr<GraphicsContext> c(new GraphicsContext());
    std::lock_guard lock(videoLock); // after c: a failed one ends once the lock is given back
    c->headless_ = options.headless;
#ifdef __EMSCRIPTEN__
    // WebGL 2: the page's canvas, sized by the page.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    c->window_ = SDL_CreateWindow("Bramble", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!c->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;
    }
    if (!c->createGl(error)) {
        SDL_DestroyWindow(c->window_);
        c->window_ = nullptr;
        return nullptr;
    }
    c->watchPage();
#ifndef __EMSCRIPTEN__ // a browser shows frames at its own pace (see MainLoop)
    if (!options.headless) SDL_GL_SetSwapInterval(1);
#endif
    return c;
}

bool GraphicsContext::createGl(std::string& error) {
#ifndef __EMSCRIPTEN__
    // A driver reset then reports itself (and the context stops) instead of ending the program.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    gl_ = SDL_GL_CreateContext(window_);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
    if (gl_) {
        SDL_GL_MakeCurrent(window_, gl_);
        GLint strategy = 0;
        if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness") ||
            epoxy_has_gl_extension("GL_ARB_robustness"))
            glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
        robust_ = strategy == GL_LOSE_CONTEXT_ON_RESET;
        return true;
    }
#endif
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    robust_ = false;
    return true;
}

#ifdef __EMSCRIPTEN__
namespace {
// Without this the browser never gives a lost context back.
EM_BOOL keepLostContext(int, const void*, void*) {
    return EM_TRUE; // prevents the default
}
} // namespace

void GraphicsContext::watchPage() {
    webgl_ = emscripten_webgl_get_current_context();
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, keepLostContext);
}

bool GraphicsContext::lost() {
    lost_ = lost_ || emscripten_is_webgl_context_lost(webgl_);
    return lost_;
}

bool GraphicsContext::regain(std::string&) {
    if (emscripten_is_webgl_context_lost(webgl_)) return false;
    // The extensions the GL layer switched on belonged to the lost context.
    EM_ASM({
        try {
            GL.currentContext.initExtensionsDone = false;
            GL.initExtensions(GL.currentContext);
        } catch (e) {
        }
    });
    lost_ = false;
    return true;
}
#else
void GraphicsContext::watchPage() {}

bool GraphicsContext::lost() {
    if (lost_) return true;
    if (testLoss_) {
        testLoss_ = false;
        lost_ = true;
    } else if (robust_) {
        GLenum status = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness")
                            ? glGetGraphicsResetStatus()
                            : glGetGraphicsResetStatusARB();
        lost_ = status != GL_NO_ERROR;
    }
    return lost_;
}

bool GraphicsContext::regain(std::string& error) {
    std::lock_guard lock(videoLock);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
    if (!createGl(error)) return false;
    lost_ = false;
    return true;
}
#endif

GraphicsContext::~GraphicsContext() {
#ifdef __EMSCRIPTEN__
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, nullptr);
#endif
    {
        std::lock_guard lock(videoLock);
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
    }
    if (window_) releaseVideo();
}

glm::ivec2 GraphicsContext::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// In pixels, which on a high-density display can be more than windowSize() reports.
glm::ivec2 GraphicsContext::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return windowSize();
    return {w, h};
}

void GraphicsContext::makeCurrent() {
    SDL_GL_MakeCurrent(window_, gl_);
}

void GraphicsContext::release() {
    SDL_GL_MakeCurrent(window_, nullptr);
}

void GraphicsContext::present(int targetFrameRate) {
    SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
    (void)targetFrameRate; // the page's animation frames pace the game; a wait would block the page
#else
    if (headless_ || targetFrameRate <= 0) return;
    double frame = 1.0 / targetFrameRate;
    double wait = lastPresent_ + frame - seconds();
    if (wait > 0 && wait < frame) SDL_Delay(Uint32(wait * 1000.0));
    lastPresent_ = seconds();
#endif
}

void GraphicsContext::finish() {
    glFinish();
}

// Reads the back buffer, so call it after drawing and before present(): a swap leaves the back
// buffer's content undefined. The size is handed back through the parameter.
std::vector<unsigned char> GraphicsContext::readPixels(glm::ivec2& size) const {
    size = drawableSize();
    std::vector<unsigned char> rows(size_t(size.x) * size_t(size.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows start at the bottom; PNG rows at the top. The picture is opaque whatever alpha says.
    std::ptrdiff_t stride = std::ptrdiff_t(size.x) * 4;
    // Swaps rows from both ends towards the middle: of 5 rows, 0 with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(rows.begin() + y * stride, rows.begin() + (y + 1) * stride,
                         rows.begin() + (size.y - 1 - y) * stride);
    for (size_t i = 3; i < rows.size(); i += 4)
        rows[i] = 255;
    return rows;
}

bool GraphicsContext::screenshot(const std::string& path, std::string& error) const {
    glm::ivec2 size;
    auto rows = readPixels(size);
    return ScreenshotWriter::writePng(path, size, rows.data(), error);
}

} // namespace bramble
