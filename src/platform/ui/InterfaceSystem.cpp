#include "platform/ui/InterfaceSystem.h"

#include "platform/render/GraphicsSystem.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiRenderer.h"

#include <SDL.h>

#include <algorithm>

namespace bramble {

InterfaceSystem::InterfaceSystem(World& world, bool graphics, std::string assetDir)
    : world_(&world), graphics_(graphics), textures_(std::move(assetDir)) {
    // Drawn text needs both fonts. Loaded here they are ready before the first frame: in a headless
    // start that is while the GL driver loads on its worker, not after.
    if (graphics_) {
        textures_.font(false);
        textures_.font(true);
    }
}

// Defined here because the header only forward-declares UiRenderer, and unique_ptr needs the full
// type to delete it.
InterfaceSystem::~InterfaceSystem() = default;

glm::vec2 InterfaceSystem::screenSize() const {
    auto* input = world_->system<Input>();
    return input ? input->screenSize() : glm::vec2(1080, 1920);
}

std::vector<Canvas*> InterfaceSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : world_->findComponents<Canvas>())
        if (c->enabled()) out.push_back(c);
    // Stable, so canvases with equal sortOrder keep the order in which findComponents gave them.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void InterfaceSystem::visit(const std::function<void(const Visit&)>& f) const {
    glm::vec2 screen = screenSize();
    EdgeInsets insets;
    if (auto* input = world_->system<Input>()) insets = input->safeInsets();
    UiFrame frame;
    std::function<void(SceneObject*, const UiPlacement&, float, bool, float)> walk =
        [&](SceneObject* o, const UiPlacement& parent, float alpha, bool blocks, float scale) {
            if (!o->activeInHierarchy()) return;
            UiPlacement p = parent;
            if (auto* r = o->getComponent<UiRect>(); r && !o->getComponent<Canvas>())
                p = r->placeIn(parent, frame);
            for (auto* g : o->getComponents<FadeGroup>()) {
                if (!g->enabled()) continue;
                alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
                blocks = blocks && g->blocksInput;
            }
            f({o, &p, alpha, blocks, scale});
            for (SceneObject* child : o->children())
                walk(child, p, alpha, blocks, scale);
        };
    for (Canvas* c : canvases()) {
        frame = c->frame(screen, insets);
        UiPlacement root;
        root.rect = frame.area;
        walk(&c->object(), root, 1, true, c->scaleFactor(screen));
    }
}

UiGraphic* InterfaceSystem::raycast(glm::vec2 screenPoint) const {
    UiGraphic* top = nullptr; // drawing order: the last hit is the one on top
    visit([&](const Visit& v) {
        if (!v.blocksInput) return;
        // Placements are in canvas units: at scale 2, window point (300, 500) tests as (150, 250).
        glm::vec2 p = screenPoint / v.canvasScale;
        for (auto* g : v.object->getComponents<UiGraphic>())
            if (g->enabled() && g->raycastTarget && v.placement->canvasRect().contains(p)) top = g;
    });
    return top;
}

Button* InterfaceSystem::pressableButtonAt(glm::vec2 screenPoint) const {
    // Only the topmost graphic counts, so a raycast target lying over a button shields it, while
    // one inside the button leads up to it.
    UiGraphic* g = raycast(screenPoint);
    Button* b = g ? g->object().getComponentInParent<Button>() : nullptr;
    return b && b->pressable() ? b : nullptr;
}

void InterfaceSystem::beginFrame() {
    auto* input = world_->system<Input>();
    if (!input) return;
    // The press is handled before the release, so a tap that starts and ends within one frame
    // still clicks.
    if (input->pointerDown()) {
        if (Button* old = held_.get()) old->held_ = false;
        Button* b = pressableButtonAt(input->pointerPosition());
        held_ = b ? b->handle<Button>() : Handle<Button>();
        if (b) b->held_ = true;
    }
    if (input->pointerUp()) {
        Button* b = held_.get();
        // The hold is cleared before click runs its handlers, and b is not used after them, since
        // a handler may destroy the button.
        held_.reset();
        if (b) {
            b->held_ = false;
            if (pressableButtonAt(input->pointerPosition()) == b) b->click();
        }
    }
}

void InterfaceSystem::buildDrawList(UiDrawList& out) {
    out.clear();
    out.screenSize = screenSize();
    visit([&](const Visit& v) {
        if (v.alpha <= 0) return;
        Button* button = v.object->getComponent<Button>();
        glm::vec4 tint = button ? button->tint().vec() : glm::vec4(1);
        tint.a *= v.alpha;
        for (auto* g : v.object->getComponents<UiGraphic>()) {
            if (!g->enabled()) continue;
            const UiTexture* texture = g->texture(textures_);
            if (!texture) continue;
            g->buildMesh(mesh_, v.placement->rect);
            if (mesh_.indexCount() == 0) continue;
            // Mesh indices count from the graphic's own first vertex: with 8 vertices already
            // listed, index 2 becomes 10.
            auto base = uint32_t(out.vertices.size());
            for (const UiVertex& mv : mesh_.vertices())
                out.vertices.push_back({v.placement->toCanvas(glm::vec2(mv.position)) * v.canvasScale, mv.uv0,
                                        mv.uv1, mv.color * tint});
            UiShading shading = g->shading();
            // Only the last batch can be extended; joining an earlier one would change the
            // painting order of overlapping graphics.
            if (out.batches.empty() || out.batches.back().texture != texture ||
                out.batches.back().shading != shading)
                out.batches.push_back({texture, shading, uint32_t(out.indices.size()), 0});
            for (uint32_t i : mesh_.indices())
                out.indices.push_back(base + i);
            out.batches.back().indexCount += uint32_t(mesh_.indexCount());
        }
    });
}

void InterfaceSystem::render() {
    drawCalls_ = 0;
    if (!graphics_ || !SDL_GL_GetCurrentContext()) return;
    auto* g = world_->system<GraphicsSystem>();
    if (g && !g->drawing()) return;
    buildDrawList(drawList_);
    if (!renderer_) renderer_ = std::make_unique<UiRenderer>(g ? g->resources() : nullptr);
    drawCalls_ = renderer_->draw(drawList_);
}

bool pointerOverInterface(World& world, glm::vec2 screenPoint) {
    auto* ui = world.system<InterfaceSystem>();
    return ui && ui->pointerOverInterface(screenPoint);
}

bool pointerOverControl(World& world, glm::vec2 screenPoint) {
    auto* ui = world.system<InterfaceSystem>();
    return ui && ui->pointerOverControl(screenPoint);
}

} // namespace bramble
