#include "platform/render/GraphicsSystem.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformOptions.h"
#include "platform/core/World.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/SafeArea.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>

namespace bramble {

GraphicsSystem::GraphicsSystem(World& world, const PlatformOptions& options)
    : world_(world), safeInsets_(options.safeInsets) {
    auto* materials = world.service<MaterialLibrary>();
    assetDir_ = materials ? materials->assetDir() : renderAssetDir(options);
    starting_ = options.contextStart ? options.contextStart : std::make_shared<GraphicsContextStart>(options);
    if (!options.headless) {
        ready();
        return;
    }
    // The offscreen window is exactly the size asked for; layout needn't wait for it.
    if (auto* input = world.system<Input>())
        input->setScreenSize(glm::vec2(std::max(1, options.width), std::max(1, options.height)));
    refreshSafeInsets();
}

bool GraphicsSystem::ready() {
    if (!starting_) return context_ != nullptr;
    context_ = starting_->take(error_);
    starting_.reset();
    if (!context_) {
        Log::error("graphics: " + error_);
        return false;
    }
    renderer_ = std::make_unique<Renderer>(world_, assetDir_, resources_.get());
    if (auto* input = world_.system<Input>()) input->setScreenSize(glm::vec2(context_->windowSize()));
    refreshSafeInsets();
    return true;
}

void GraphicsSystem::refreshSafeInsets() {
    auto* input = world_.system<Input>();
    if (!input || input->screenSize() == insetsScreen_) return;
    insetsScreen_ = input->screenSize();
    input->setSafeInsets(safeInsets_ ? *safeInsets_ : deviceSafeInsets());
}

GraphicsSystem::~GraphicsSystem() {
    finishScreenshots();
    starting_.reset(); // a context never waited for ends with its worker
    // GL objects go before the context that owns them.
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_.reset();
}

void GraphicsSystem::render() {
    if (!drawing_ || !ready()) return;
    context_->makeCurrent();
    renderer_->render(context_->drawableSize());
}

void GraphicsSystem::present() {
    if (ready()) context_->present(world_.time().targetFrameRate());
}

bool GraphicsSystem::pumpEvents() {
    ready(); // SDL's events and a window being made on the worker don't mix
    if (context_) watchContext();
    bool open = events_.pump(world_);
    refreshSafeInsets();
    return open;
}

namespace {
double seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}
} // namespace

void GraphicsSystem::watchContext() {
    if (!lost_) {
        context_->makeCurrent(); // a reset is read from the current context
        if (!context_->lost()) return;
        lost_ = true;
        waitedSince_ = seconds();
        keptBytes_ = resources_->cpuBytesKept();
        resources_->drop();
        world_.setGraphicsLost(true);
        Log::warning("graphics: the GPU context was lost; the game waits for it");
#ifdef __EMSCRIPTEN__
        EM_ASM({
            if (Module.onContextLost) Module.onContextLost();
        });
#endif
    }
    std::string error;
    if (context_->regain(error)) {
        resources_->rebuild();
        lost_ = gaveUp_ = false;
        world_.setGraphicsLost(false);
        // The pause notifications come in pairs.
        if (pausedForLoss_ && !world_.inBackground()) world_.sendApplicationPause(false);
        pausedForLoss_ = false;
        Log::info("graphics: the GPU context is back; rebuilt from " +
                  std::to_string((keptBytes_ + 1023) / 1024) + " KiB kept in memory");
#ifdef __EMSCRIPTEN__
        EM_ASM({
            if (Module.onContextRestored) Module.onContextRestored();
        });
#endif
        return;
    }
    // The wait counts while the page is seen: a hidden page gets no context back.
    if (world_.inBackground()) waitedSince_ = seconds();
    if (!gaveUp_ && seconds() - waitedSince_ > kGiveUpSeconds) giveUp(error);
}

void GraphicsSystem::giveUp(const std::string& error) {
    gaveUp_ = true;
    Log::error("graphics: the GPU context did not come back" + (error.empty() ? "" : " (" + error + ")") +
               "; the progress is saved");
    world_.sendApplicationPause(true); // the level manager saves
    pausedForLoss_ = true;
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.brambleReloadWhenSaved) Module.brambleReloadWhenSaved();
    });
#endif
}

bool GraphicsSystem::screenshot(const std::string& path) {
    if (!ready()) return screenshotFailed("screenshot: no graphics context (" + error_ + ")");
    std::string error;
    if (!context_->screenshot(path, error)) return screenshotFailed(error);
    return true;
}

bool GraphicsSystem::screenshotFailed(const std::string& error) {
    Log::error(error);
    ++failedScreenshots_;
    return false;
}

bool GraphicsSystem::screenshotLater(const std::string& path) {
    if (!ready()) return screenshotFailed("screenshot: no graphics context (" + error_ + ")");
    bool ok = true;
    for (const std::string& e : writer_.takeErrors())
        ok = screenshotFailed(e);
    glm::ivec2 size;
    auto rows = context_->readPixels(size);
    if (size.x <= 0 || size.y <= 0) return screenshotFailed("screenshot: the window has no pixels");
    writer_.write(path, size, std::move(rows));
    return ok;
}

bool GraphicsSystem::finishScreenshots() {
    writer_.finish();
    bool ok = true;
    for (const std::string& e : writer_.takeErrors())
        ok = screenshotFailed(e);
    return ok;
}

const RenderStats& GraphicsSystem::stats() const {
    // Static, because the caller gets a reference that must outlive this call.
    static const RenderStats none;
    return renderer_ ? renderer_->stats() : none;
}

bool pumpEvents(World& world) {
    auto* g = world.system<GraphicsSystem>();
    return g ? g->pumpEvents() : true;
}

} // namespace bramble
