#include "platform/render/GraphicsSystem.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformOptions.h"
#include "platform/core/World.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"

namespace bramble {

GraphicsSystem::GraphicsSystem(World& world, const PlatformOptions& options) : world_(world) {
    context_ = GraphicsContext::create(options, error_);
    if (!context_) {
        Log::error("graphics: " + error_);
        return;
    }
    auto* materials = world.service<MaterialLibrary>();
    renderer_ =
        std::make_unique<Renderer>(world, materials ? materials->assetDir() : renderAssetDir(options));
    if (auto* input = world.system<Input>()) input->setScreenSize(glm::vec2(context_->windowSize()));
}

GraphicsSystem::~GraphicsSystem() {
    finishScreenshots();
    // GL objects go before the context that owns them.
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_.reset();
}

void GraphicsSystem::render() {
    if (!context_ || !drawing_) return;
    context_->makeCurrent();
    renderer_->render(context_->drawableSize());
}

void GraphicsSystem::present() {
    if (context_) context_->present(world_.time().targetFrameRate());
}

bool GraphicsSystem::screenshot(const std::string& path) {
    if (!context_) {
        Log::error("screenshot: no graphics context (" + error_ + ")");
        return false;
    }
    std::string error;
    if (!context_->screenshot(path, error)) {
        Log::error(error);
        return false;
    }
    return true;
}

bool GraphicsSystem::screenshotLater(const std::string& path) {
    if (!context_) {
        Log::error("screenshot: no graphics context (" + error_ + ")");
        return false;
    }
    bool ok = true;
    for (const std::string& e : writer_.takeErrors()) {
        Log::error(e);
        ok = false;
    }
    glm::ivec2 size;
    auto rows = context_->readPixels(size);
    if (size.x <= 0 || size.y <= 0) {
        Log::error("screenshot: the window has no pixels");
        return false;
    }
    writer_.write(path, size, std::move(rows));
    return ok;
}

bool GraphicsSystem::finishScreenshots() {
    writer_.finish();
    bool ok = true;
    for (const std::string& e : writer_.takeErrors()) {
        Log::error(e);
        ok = false;
    }
    return ok;
}

const RenderStats& GraphicsSystem::stats() const {
    static const RenderStats none;
    return renderer_ ? renderer_->stats() : none;
}

bool pumpEvents(World& world) {
    auto* g = world.system<GraphicsSystem>();
    return g ? g->pumpEvents() : true;
}

} // namespace bramble
