// The game at its design ceiling: 17 vines growing at once (up to 211 points each, about 3,000 at
// the peak, every point taken from its style's pool, a template copy while none is parked, with its
// own tween sequence and ray cast, leaves and flowers sprouting) while 10 ragdoll enemies walk,
// under the level's interface. Reports the CPU
// time (of the game's thread) of every frame (p50, p99, max): the world update alone, and the update with the
// renderer's CPU work (gathering, batching and uploading the copies, and the interface's meshes; what the
// software rasteriser does inside the draw calls is a phone GPU's work and is left out), and the
// draw calls of the rendered frame, the interface's included. A third run times the rendered frames at a
// game's pace: each frame starts 1/60 s after the one before, as under vsync, so the frame finds the
// caches as a running game does (other programs and the GPU driver run meanwhile) and not warm from the
// frame just before. Two more time one new vine point in a rendered frame, copied and pooled.
//
//   bench_game_vines                          the benchmarks; each also prints one line on stderr
//                                             "ceiling <name> p50_ms=… p99_ms=… max_ms=… frames=…
//                                             points=… vines=… walking=… pool_growths=…
//                                             [draw_calls=… ui_draw_calls=…]", and the new-point
//                                             runs "new_point copied|pooled us_per_point=…"
//   bench_game_vines --frame-log=FILE         also writes one line per frame to FILE: the run, the
//                                             frame, its place in the cycle, the update's and the
//                                             renderer's CPU ms, copies uploaded, vine points, tween
//                                             pool growths since the first measured frame
//   bench_game_vines --screenshots=DIR        writes vine-corner.png, vine-enemy.png, vine-styles.png,
//                                             tomb-tree.png and crystal-tree.png into DIR instead
#include "enemies/EnemyController.h"
#include "game/GameModule.h"
#include "game/VineScriptableObj.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/WalkControl.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/InterfaceSystem.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/VinePointPool.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace bramble;

constexpr int kGround = 1, kWall = 3;

MaterialRef material(World& w, const char* name) {
    std::string error;
    return w.service<AssetDatabase>()->material(name, error);
}

SceneObject* block(World& w, const char* name, glm::vec3 centre, glm::vec3 size, const char* look, int layer,
                   glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    SceneObject* o = w.createObject(name);
    o->setLayer(layer);
    o->setPosition(centre);
    o->setRotation(rotation);
    o->setLocalScale(size);
    o->addComponent<BoxCollider>();
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh("Box");
    r->setSharedMaterial(material(w, look));
    return o;
}

// A world like the game's (physics, tweens, assets, optionally a renderer) with the camera, sun and sky.
struct GameWorld {
    World world;
    GraphicsSystem* graphics = nullptr;
    ProjectileShooter* shooter = nullptr;
    AssetDatabase* assets = nullptr;

    GameWorld(bool render, glm::vec3 eye, glm::vec3 lookAt, int width = 540, int height = 960) {
        registerGameTypes(TypeRegistry::global());
        PlatformOptions o;
        o.graphics = render;
        o.headless = true;
        o.width = width;
        o.height = height;
        installPlatform(world, o);
        graphics = world.system<GraphicsSystem>();
        assets = world.service<AssetDatabase>();
        world.createObject("Level"); // opens the active scene
        SceneObject* cam = world.createObject("Camera");
        cam->tag = "MainCamera";
        cam->setPosition(eye);
        cam->lookAt(lookAt);
        cam->addComponent<Camera>();
        SceneObject* sun = world.createObject("Sun");
        sun->setRotation(glm::quat(glm::radians(glm::vec3(50, 35, 0))));
        sun->addComponent<DirectionalLight>();
        world.createObject("Environment")->addComponent<Environment>();
        SceneObject* holder = world.createObject("VineHolder");
        shooter = world.createObject("Shooter")->addComponent<ProjectileShooter>();
        shooter->vineHolder = holder->handle();
        shooter->layer = LayerMask::all();
        useStyle("Vine_Green", "Flower_Daisy");
    }
    void useStyle(const char* vine, const char* flower) {
        if (auto style = assets->asset<VineScriptableObj>(vine)) {
            shooter->pointObj = style->vineGO;
            shooter->leavesObj = style->leavesGO;
        }
        shooter->leaveObjSecondary = flower ? assets->templateByName(flower) : nullptr;
    }
    // A vine where a seed flying from the camera towards `target` would strike.
    bool vineAt(glm::vec3 target) {
        Camera* cam = Camera::main(world);
        glm::vec3 from = cam->object().position();
        auto hit = PhysicsSystem::of(world)->raycast(from, glm::normalize(target - from), 100);
        if (!hit) return false;
        Contact c;
        c.collider = hit->collider;
        c.otherObject = hit->object;
        c.points = {ContactPoint{hit->point, hit->normal, 0}};
        shooter->startRoutine(shooter->VineSequence(c));
        return true;
    }
    SceneObject* enemy(glm::vec3 at, float yawDegrees, float health) {
        SceneObject* e = world.instantiate(assets->templateByName("Enemy"), at,
                                           glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
        if (auto* c = e ? e->getComponent<EnemyController>() : nullptr) c->health = health;
        return e;
    }
};

// A stage: floor, back wall, two side walls and a few crates, ten enemies walking at a goal near
// the camera.
void buildStage(GameWorld& g) {
    World& w = g.world;
    block(w, "Floor", {0, -0.5f, 8}, {16, 1, 24}, "Sand", kGround);
    block(w, "Back", {0, 2, 16}, {16, 4, 0.6f}, "Stone", kWall);
    block(w, "Left", {-5, 1.5f, 8}, {0.6f, 3, 16}, "Terracotta", kWall);
    block(w, "Right", {5, 1.5f, 8}, {0.6f, 3, 16}, "Terracotta", kWall);
    block(w, "Crate", {-2, 0.5f, 6}, {1, 1, 1}, "Mint", kGround);
    block(w, "Crate2", {2.5f, 0.5f, 9}, {1.2f, 1, 1.2f}, "Mint", kGround);
    SceneObject* goal = w.createObject("Goal");
    goal->setPosition({0, 0, 3});
    for (int i = 0; i < 10; ++i) {
        SceneObject* e = g.enemy({float(i % 5) * 1.6f - 3.2f, 0, 11.0f + float(i / 5) * 2.5f}, 180, 1000);
        if (auto* walk = e ? e->getComponent<WalkControl>() : nullptr) {
            walk->setTarget(goal->handle());
            walk->stoppingDistance = 0.5f;
            walk->setEnabled(true);
        }
    }
}

// Where the 17 seeds strike: the floor in front of and among the walkers, the walls and the crates.
const glm::vec3 kSeedTargets[] = {{-3, 0, 5},     {0, 0, 5},      {3, 0, 5},  {-1.5f, 0, 8},  {1.5f, 0, 8},
                                  {-3, 0, 10},    {3, 0, 12},     {0, 2, 16}, {-3, 1.5f, 16}, {3, 1, 16},
                                  {-5, 1, 7},     {5, 1.2f, 9},   {-2, 1, 6}, {2.5f, 1, 9},   {0, 0, 10.5f},
                                  {-1.5f, 0, 13}, {1.5f, 0, 3.5f}};

// A seven-second cycle: 17 seeds strike in one frame, their vines grow for 1.5 s, hold and recede.
constexpr int kCycleFrames = 7 * 60;
constexpr int kCycles = 2; // 840 frames: enough for a p99 that is not the single worst frame

// The CPU time of this thread: the machine is shared, and wall time would count others' turns.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Where --frame-log writes each frame's figures (empty: nowhere).
std::string frameLogPath;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

enum class Run { Update, Rendered, Paced };
const char* runName(Run run) {
    return run == Run::Rendered ? "rendered" : run == Run::Paced ? "paced" : "update";
}

void runVineFrames(benchmark::State& state, Run run) {
    bool render = run != Run::Update;
    GameWorld g(render, {0, 1.6f, 0}, {0, 0.6f, 8});
    if (render && (!g.graphics || !g.graphics->context())) {
        state.SkipWithError("no graphics context");
        return;
    }
    buildStage(g);
    // A level sizes the tween pools at its load for the most vines its gun can have alive, so that
    // play never stops to grow them; here every seed's vine is alive at once, so the same rule is
    // applied to that many vines.
    g.shooter->reserveTweensFor(std::size(kSeedTargets));
    // The level's interface (cash counter, level tab, start screen) over the scene, as in play.
    g.world.instantiate(g.assets->templateByName("LevelUI"));
    g.world.steps(30); // starts, navigation, enemies on their way
    int frame = 0, drawCalls = 0, uiDrawCalls = 0, instances = 0, walking = 0, vines = 0, uploaded = 0;
    double prepareMs = 0;
    size_t points = 0, leaves = 0, tweens = 0, sequences = 0;
    std::vector<double> times;
    size_t growthsBefore = TweenSystem::of(g.world)->growths();
    // The benchmarks run write to the one file, one after the other.
    static bool frameLogStarted = false;
    FILE* frameLog =
        frameLogPath.empty() ? nullptr : std::fopen(frameLogPath.c_str(), frameLogStarted ? "a" : "w");
    if (frameLog && !frameLogStarted)
        std::fprintf(frameLog, "run frame cycle_frame update_ms renderer_ms uploaded points pool_growths\n");
    frameLogStarted = frameLogStarted || frameLog;
    auto* ui = g.world.system<InterfaceSystem>();
    auto frameStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frameStart = std::chrono::steady_clock::now();
        if (frame % kCycleFrames == 0)
            for (const glm::vec3& t : kSeedTargets)
                vines += g.vineAt(t);
        double start = threadCpuMs();
        g.world.step();
        double ms = threadCpuMs() - start;
        state.PauseTiming();
        double rendererMs = 0;
        if (render) {
            // A software rasteriser shades vertices inside the draw calls: that is the GPU's work
            // on a phone. The renderer's own CPU work is the gathering and uploading.
            glFinish();
            const RenderStats& st = g.graphics->stats();
            ms -= st.renderMs;
            rendererMs = st.prepareMs;
        }
        times.push_back(ms + rendererMs);
        size_t p = 0;
        for (SceneObject* c : g.shooter->vineHolder->children())
            p += c->name.starts_with("VinePoint");
        if (frameLog)
            std::fprintf(frameLog, "%s %d %d %.4f %.4f %d %zu %zu\n", runName(run), frame,
                         frame % kCycleFrames, ms, rendererMs,
                         render ? g.graphics->stats().uploadedInstances : 0, p,
                         TweenSystem::of(g.world)->growths() - growthsBefore);
        points = std::max(points, p);
        leaves = std::max(leaves, g.shooter->vineHolder->children().size() - p);
        tweens = std::max(tweens, TweenSystem::of(g.world)->liveTweens());
        sequences = std::max(sequences, TweenSystem::of(g.world)->liveSequences());
        if (frame == kCycleFrames / 4)
            for (WalkControl* wc : g.world.findComponents<WalkControl>())
                walking += wc->navigatorState() == NavigatorState::OnPath;
        if (render) {
            const RenderStats& st = g.graphics->stats();
            int ownCalls = ui ? ui->drawCalls() : 0;
            if (st.drawCalls + ownCalls > drawCalls) {
                drawCalls = st.drawCalls + ownCalls;
                uiDrawCalls = ownCalls;
            }
            instances = std::max(instances, st.instances);
            prepareMs = std::max(prepareMs, st.prepareMs);
            uploaded = std::max(uploaded, st.uploadedInstances);
        }
        ++frame;
        if (run == Run::Paced)
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1'000'000 / 60));
        state.ResumeTiming();
    }
    if (frameLog) std::fclose(frameLog);
    double p50 = percentile(times, 0.5), p99 = percentile(times, 0.99),
           worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    state.counters["p50Ms"] = p50;
    state.counters["p99Ms"] = p99;
    state.counters["maxMs"] = worst;
    state.counters["peakPoints"] = double(points);
    state.counters["leaves"] = double(leaves);
    state.counters["peakTweens"] = double(tweens);
    state.counters["peakSequences"] = double(sequences);
    state.counters["walking"] = walking;
    size_t poolGrowths = TweenSystem::of(g.world)->growths() - growthsBefore;
    state.counters["poolGrowths"] = double(poolGrowths);
    if (render) {
        state.counters["drawCalls"] = drawCalls;
        state.counters["uiDrawCalls"] = uiDrawCalls;
        state.counters["instances"] = instances;
        state.counters["prepareMs"] = prepareMs;
        state.counters["uploaded"] = uploaded;
    }
    // One line a script can read (key=value), on stderr so that --benchmark_format=json stays JSON.
    std::fprintf(stderr,
                 "ceiling %s p50_ms=%.3f p99_ms=%.3f max_ms=%.3f frames=%zu points=%zu vines=%d walking=%d "
                 "pool_growths=%zu",
                 runName(run), p50, p99, worst, times.size(), points, vines / kCycles, walking, poolGrowths);
    if (render)
        std::fprintf(stderr, " draw_calls=%d ui_draw_calls=%d peak_prepare_ms=%.3f peak_uploaded=%d",
                     drawCalls, uiDrawCalls, prepareMs, uploaded);
    std::fprintf(stderr, "\n");
}

// CPU time of the world update: physics, walkers, vine routines and rays, template copies, tweens.
void BM_VineFrame(benchmark::State& state) {
    runVineFrames(state, Run::Update);
}
BENCHMARK(BM_VineFrame)->Unit(benchmark::kMillisecond)->Iterations(kCycles* kCycleFrames);

// The same frames drawn offscreen: the update with the renderer's CPU work, and the draw calls.
void BM_VineFrameRendered(benchmark::State& state) {
    runVineFrames(state, Run::Rendered);
}
BENCHMARK(BM_VineFrameRendered)->Unit(benchmark::kMillisecond)->Iterations(kCycles* kCycleFrames);

// The rendered frames again, one every 1/60 s: what a frame costs with the caches a running game finds.
void BM_VineFramePaced(benchmark::State& state) {
    runVineFrames(state, Run::Paced);
}
BENCHMARK(BM_VineFramePaced)->Unit(benchmark::kMillisecond)->Iterations(kCycles* kCycleFrames);

// What one new vine point costs a rendered frame: made (a copy of its template, or taken from the
// pool) and parented, drawn, and removed again (destroyed, or parked). Each round makes the most
// points a frame of the ceiling makes, spread over the floor in view, and frames without any are
// taken off: (frame made + frame cleared - two empty frames) / points.
constexpr int kNewPointsPerFrame = 119;

void newVinePoints(benchmark::State& state, bool pooled) {
    GameWorld g(true, {0, 1.6f, 0}, {0, 0.6f, 8});
    if (!g.graphics || !g.graphics->context()) {
        state.SkipWithError("no graphics context");
        return;
    }
    buildStage(g);
    g.world.steps(30);
    TemplateRef style = g.shooter->pointObj;
    SceneObject* holder = g.shooter->vineHolder.get();
    VinePointPool pool;
    std::vector<SceneObject*> made;
    auto frameMs = [&] {
        double start = threadCpuMs();
        g.world.step();
        double ms = threadCpuMs() - start;
        glFinish(); // the rasteriser's work is the GPU's on a phone
        return ms - g.graphics->stats().renderMs + g.graphics->stats().prepareMs;
    };
    std::vector<double> perPoint;
    for (auto _ : state) {
        double start = threadCpuMs();
        for (int i = 0; i < kNewPointsPerFrame; ++i) {
            glm::vec3 at(float(i % 17) * 0.35f - 2.8f, 0.02f, 3.0f + float(i / 17) * 1.2f);
            glm::quat turn = glm::angleAxis(float(i) * 0.7f, glm::vec3(0, 1, 0));
            SceneObject* p =
                pooled ? pool.take(g.world, style, at, turn) : g.world.instantiate(style, at, turn);
            p->setParent(holder, true);
            made.push_back(p);
        }
        double making = threadCpuMs() - start;
        double withPoints = making + frameMs();
        start = threadCpuMs();
        for (SceneObject* p : made)
            pooled ? pool.give(style.get(), *p) : p->destroy();
        made.clear();
        double clearing = threadCpuMs() - start + frameMs();
        double empty = frameMs() + frameMs();
        perPoint.push_back((withPoints + clearing - empty) * 1e3 / kNewPointsPerFrame);
    }
    double p50 = percentile(perPoint, 0.5);
    state.counters["usPerPoint"] = p50;
    std::fprintf(stderr, "new_point %s us_per_point=%.3f rounds=%zu\n", pooled ? "pooled" : "copied", p50,
                 perPoint.size());
}

void BM_NewVinePointCopied(benchmark::State& state) {
    newVinePoints(state, false);
}
BENCHMARK(BM_NewVinePointCopied)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_NewVinePointPooled(benchmark::State& state) {
    newVinePoints(state, true);
}
BENCHMARK(BM_NewVinePointPooled)->Unit(benchmark::kMillisecond)->Iterations(200);

// ---- Pictures ----

bool shoot(GameWorld& g, const std::string& path) {
    if (!g.graphics->screenshot(path)) return false;
    std::printf("wrote %s\n", path.c_str());
    return true;
}

bool vineCorner(const std::string& dir) {
    GameWorld g(true, {-0.9f, 1.25f, -0.6f}, {0.1f, 0.25f, 1.7f}, 720, 960);
    if (!g.graphics->context()) return false;
    World& w = g.world;
    block(w, "Floor", {0, -0.5f, 2}, {8, 1, 8}, "Sand", kGround);
    block(w, "Wall", {0, 1.5f, 2.3f}, {8, 3, 0.6f}, "Terracotta", kWall);
    block(w, "Trim", {0, 0.06f, 1.98f}, {8, 0.12f, 0.06f}, "Trim", kWall);
    block(w, "Side", {1.6f, 1.5f, 1}, {0.6f, 3, 3}, "Stone", kWall);
    w.steps(2);
    g.vineAt({-0.3f, 0, 1.2f});
    g.vineAt({0.35f, 0.55f, 2.0f});
    g.vineAt({1.3f, 0.9f, 0.6f});
    w.runFor(2.9);
    return shoot(g, dir + "/vine-corner.png");
}

bool vineEnemy(const std::string& dir) {
    GameWorld g(true, {0.2f, 1.35f, 0.4f}, {0, 1.0f, 2.5f}, 720, 960);
    if (!g.graphics->context()) return false;
    World& w = g.world;
    block(w, "Floor", {0, -0.5f, 3}, {8, 1, 8}, "Sand", kGround);
    block(w, "Wall", {0, 1.5f, 5}, {8, 3, 0.6f}, "Stone", kWall);
    g.useStyle("Vine_Green", "Flower_Rose");
    g.enemy({0, 0, 2.5f}, 180, 100);
    w.steps(3);
    g.vineAt({0, 1.2f, 2.5f});
    w.runFor(0.6);
    g.vineAt({-0.1f, 0.5f, 2.5f});
    w.runFor(1.3); // the second vine's hurt still shows
    return shoot(g, dir + "/vine-enemy.png");
}

bool vineStyles(const std::string& dir) {
    GameWorld g(true, {0, 3.2f, -1.2f}, {0, 0, 2.4f}, 720, 960);
    if (!g.graphics->context()) return false;
    World& w = g.world;
    // Deep and wide enough to fill the view to its top edge: no band of sky.
    block(w, "Floor", {0, -0.5f, 10}, {24, 1, 40}, "Stone", kGround);
    w.steps(2);
    const char* styles[6][2] = {{"Vine_Green", "Flower_Daisy"},  {"Vine_Thorny", "Flower_Rose"},
                                {"Vine_Golden", "Flower_Tulip"}, {"Vine_Crystal", "Flower_Bluebell"},
                                {"Vine_Purple", "Flower_Daisy"}, {"Vine_Autumn", nullptr}};
    // A shooter per style: growing points always take their shooter's current templates.
    for (int i = 0; i < 6; ++i) {
        g.shooter = w.createObject("Shooter")->addComponent<ProjectileShooter>();
        g.shooter->vineHolder = w.findObject("VineHolder")->handle();
        g.shooter->layer = LayerMask::all();
        g.shooter->leaveSpawnChance = 40;
        g.useStyle(styles[i][0], styles[i][1]);
        g.vineAt({float(i % 2) * 1.7f - 0.85f, 0, 0.9f + float(i / 2) * 1.5f});
    }
    w.runFor(2.9);
    return shoot(g, dir + "/vine-styles.png");
}

bool tombTrees(const std::string& dir) {
    GameWorld g(true, {0, 2.0f, -3.2f}, {0, 1.2f, 5}, 720, 960);
    if (!g.graphics->context()) return false;
    World& w = g.world;
    block(w, "Floor", {0, -0.5f, 4}, {16, 1, 16}, "Level4_Grass", kGround);
    block(w, "Wall", {0, 2, 9}, {16, 4, 0.6f}, "Level4_Stone", kWall);
    const char* kinds[5] = {"Tomb_Oak", "Tomb_Pine", "Tomb_Birch", "Tomb_Willow", "Tomb_Cherry"};
    // In one row, each clear of the others, so that all five shapes read.
    const glm::vec3 spots[5] = {{-2.7f, 0, 5}, {-1.35f, 0, 5}, {0, 0, 5}, {1.35f, 0, 5}, {2.7f, 0, 5}};
    const float sizes[5] = {0.9f, 0.9f, 1.0f, 0.85f, 0.9f};
    for (int i = 0; i < 5; ++i) {
        SceneObject* t = w.instantiate(g.assets->templateByName(kinds[i]), spots[i],
                                       glm::angleAxis(glm::radians(float(i * 67)), glm::vec3(0, 1, 0)));
        if (t) t->setLocalScale(t->localScale() * sizes[i]);
    }
    w.runFor(1.45); // the foliage on its way back from violet
    return shoot(g, dir + "/tomb-tree.png");
}

bool crystalClusters(const std::string& dir) {
    GameWorld g(true, {0, 1.6f, -2.4f}, {0, 0.6f, 1.7f}, 720, 960);
    if (!g.graphics->context()) return false;
    World& w = g.world;
    block(w, "Floor", {0, -0.5f, 2}, {8, 1, 8}, "Level4_Stone", kGround);
    block(w, "Wall", {0, 2, 4}, {8, 4, 0.6f}, "Level2_Wall", kWall);
    const glm::vec3 spots[3] = {{-0.7f, 0, 1.6f}, {0.55f, 0, 2.2f}, {0.1f, 0, 1.0f}};
    for (int i = 0; i < 3; ++i)
        w.instantiate(g.assets->templateByName("Crystal_Cluster"), spots[i],
                      glm::angleAxis(glm::radians(float(i * 40)), glm::vec3(0, 1, 0)));
    w.runFor(2.5);
    return shoot(g, dir + "/crystal-tree.png");
}

int writePictures(const std::string& dir) {
    Log::setEcho(false);
    bool ok = vineCorner(dir) && vineEnemy(dir) && vineStyles(dir) && tombTrees(dir) && crystalClusters(dir);
    if (!ok) std::fprintf(stderr, "bench_game_vines: could not draw the pictures (no graphics context?)\n");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--screenshots=", 14) == 0) return writePictures(argv[i] + 14);
    // Ours, not the benchmark library's: take it out before the library reads the rest.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--frame-log=", 12) == 0) {
            frameLogPath = argv[i] + 12;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
