#include "FrameStats.h"

#include "game/GameSession.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "stage/StageController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bramble {

namespace {

constexpr size_t kOverlayEvery = 30; // frames between updates of the corner's text

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::lround(p * double(v.size() - 1))))];
}

TextLabel* makeOverlay(World& world) {
    SceneObject* root = world.createObject("FrameStats");
    root->addComponent<Canvas>()->sortOrder = 1001; // above the game and the save notice
    SceneObject* band = world.createObject("Band", root);
    auto* r = band->addComponent<UiRect>();
    // Both anchors and the pivot sit at the same corner, so the band keeps its fixed size there, 8
    // units in from each edge.
    r->anchorMin = {0, 1};
    r->anchorMax = {0, 1};
    r->pivot = {0, 1};
    r->size = {560, 64};
    r->anchoredPosition = {8, -8};
    band->addComponent<Image>()->color = Color{0, 0, 0, 0.55f};
    SceneObject* text = world.createObject("Text", band);
    text->addComponent<UiRect>()->stretchToParent();
    auto* label = text->addComponent<TextLabel>();
    label->fontSize = 24;
    label->alignment = TextLabel::HAlign::Left;
    label->wrap = true;
    // The label is reused from one scene to the next, so its tree has to outlive a scene load.
    root->keepAcrossLoads();
    return label;
}

} // namespace

void FrameStats::frame(World& world, double stepMs, bool drawn) {
    Scene* scene = world.activeScene();
    std::string name = scene ? scene->name() : "-";
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    int stageIndex = stage ? stage->currentStage : 0;
    if (name != scene_ || stageIndex != stage_) begin(name, stageIndex);
    if (!drawn) return;
    times_.push_back(stepMs);
    auto* gfx = world.system<GraphicsSystem>();
    auto* ui = world.system<InterfaceSystem>();
    int interfaceCalls = ui ? ui->drawCalls() : 0;
    int calls = (gfx ? gfx->stats().drawCalls : 0) + interfaceCalls;
    if (calls > drawCalls_) {
        drawCalls_ = calls;
        interfaceCalls_ = interfaceCalls;
    }
    if (overlay_ && times_.size() % kOverlayEvery == 1) showOverlay(world);
}

void FrameStats::begin(const std::string& scene, int stage) {
    // Has to run first, because the report reads the old scene_ and stage_.
    finish();
    scene_ = scene;
    stage_ = stage;
}

void FrameStats::finish() {
    // With no frames nothing is printed, which covers the very first begin and a repeated finish.
    if (!times_.empty()) {
        std::fprintf(stderr, "stats %s\n", line().c_str());
        std::fflush(stderr);
    }
    times_.clear();
    drawCalls_ = interfaceCalls_ = 0;
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.p50 = percentile(times_, 0.5);
    s.p99 = percentile(times_, 0.99);
    s.max = times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end());
    s.frames = int(times_.size());
    s.drawCalls = drawCalls_;
    s.interfaceDrawCalls = interfaceCalls_;
    return s;
}

std::string FrameStats::line() const {
    Summary s = summary();
    char text[256];
    std::snprintf(
        text, sizeof text,
        "%s stage %d: %d frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms, %d draw calls (interface %d)",
        scene_.c_str(), stage_ + 1, s.frames, s.p50, s.p99, s.max, s.drawCalls, s.interfaceDrawCalls);
    return text;
}

void FrameStats::showOverlay(World& world) {
    if (!label_) label_ = makeOverlay(world)->handle<TextLabel>();
    label_->setText(line());
}

} // namespace bramble
