// Layout and meshing of a typical game HUD (no GL): counters, a progress bar, a shop button and a
// panel of text, the work the interface does on the CPU every frame.
#include "platform/Platform.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

#include <benchmark/benchmark.h>

using namespace bramble;

namespace {

// Builds a HUD out of nested objects and times two things on it: producing the draw list, and
// asking whether a point lies over the interface. element() makes one child whose two anchors
// coincide at a single point, and buildHud() nests those calls, adding pictures and labels to the
// objects returned. Each benchmark sets the screen size and builds the same HUD in a World of its
// own, then goes through InterfaceSystem.
SceneObject* element(World& w, SceneObject* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    SceneObject* o = w.createObject("E", parent);
    auto* r = o->addComponent<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->size = size;
    r->anchoredPosition = pos;
    return o;
}

// Leaves 17 elements below the canvas, carrying 12 images and 5 labels. Both benchmarks use it, so
// a change here shifts the timings of both.
void buildHud(World& w) {
    SceneObject* canvas = w.createObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < 4; ++i) { // counters with an icon and a number
        // The x offsets come out as -360, -120, 120 and 360, a row symmetric about the anchor.
        SceneObject* c = element(w, canvas, {0.5f, 1}, {320, 100}, {-360.0f + 240 * float(i), -80});
        auto* back = c->addComponent<Image>();
        back->picture = "rounded";
        back->type = Image::Type::Sliced;
        element(w, c, {0, 0.5f}, {70, 70}, {50, 0})->addComponent<Image>()->picture = "circle";
        auto* t = element(w, c, {0.5f, 0.5f}, {200, 90}, {30, 0})->addComponent<TextLabel>();
        t->text = "12 345";
        t->bold = true;
        t->effect = TextLabel::Effect::Outline;
    }
    SceneObject* bar = element(w, canvas, {0.5f, 1}, {600, 30}, {0, -260});
    bar->addComponent<Image>()->type = Image::Type::Sliced;
    // A child with the bar's own 600 by 30 size, so fillAmount and not the rectangle says how full
    // the bar is.
    auto* fill = element(w, bar, {0.5f, 0.5f}, {600, 30}, {0, 0})->addComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.4f;
    SceneObject* shop = element(w, canvas, {0, 0.5f}, {180, 180}, {110, 0});
    shop->addComponent<Image>()->picture = "rounded";
    shop->addComponent<Button>();
    SceneObject* panel = element(w, canvas, {0.5f, 0.5f}, {860, 700}, {0, -200});
    panel->addComponent<FadeGroup>()->alpha = 0.9f;
    auto* card = panel->addComponent<Image>();
    card->picture = "rounded";
    card->type = Image::Type::Sliced;
    auto* body = element(w, panel, {0.5f, 0.5f}, {760, 400}, {0, 0})->addComponent<TextLabel>();
    body->text = "Every seed grows a vine. Cover the walls and stop the walkers before they reach you!";
    body->effect = TextLabel::Effect::Shadow;
}

void BM_HudLayoutAndMesh(benchmark::State& state) {
    World world;
    PlatformOptions o;
    o.physics = false;
    installPlatform(world, o);
    world.system<Input>()->setScreenSize({1080, 1920});
    buildHud(world);
    auto* ui = world.system<InterfaceSystem>();
    // One list serves the untimed first build and every timed one; the counters after the loop
    // read what the last build left in it.
    UiDrawList list;
    ui->buildDrawList(list); // fonts baked outside the timing
    for (auto _ : state) {
        ui->buildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["batches"] = double(list.batches.size());
}
BENCHMARK(BM_HudLayoutAndMesh)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
    World world;
    PlatformOptions o;
    o.physics = false;
    installPlatform(world, o);
    world.system<Input>()->setScreenSize({1080, 1920});
    buildHud(world);
    auto* ui = world.system<InterfaceSystem>();
    // x 540 is the middle of the 1080-wide screen, the column on which the bar and the panel are
    // anchored.
    for (auto _ : state)
        benchmark::DoNotOptimize(ui->pointerOverInterface({540, 700}));
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
