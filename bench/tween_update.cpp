// Tween phase cost: 3000 live float tweens against a bare loop doing the same easing, and the cost of
// starting and completing 3000 tweens. Heap allocations are counted by a replaced operator new.
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<long> gAllocations{0};
}

// GCC sees the replaced pair inlined as malloc/free and warns of a mismatch that isn't one.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace bramble;

namespace {

constexpr int kTweens = 3000;
constexpr float kDelta = 1.0f / 60.0f;
constexpr float kDuration = 1.0f;

// The same work without the library: advance, wrap, ease, lerp, store.
struct BareLoop {
    std::vector<float> elapsed = std::vector<float>(kTweens, 0), values = std::vector<float>(kTweens, 0);
    void step() {
        for (int i = 0; i < kTweens; ++i) {
            float e = elapsed[size_t(i)] + kDelta;
            if (e >= kDuration) e -= kDuration;
            elapsed[size_t(i)] = e;
            values[size_t(i)] = 0 + (float(i) - 0) * evaluateEase(Ease::OutQuad, e / kDuration);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
};

void BM_BareEasedLerp3000(benchmark::State& state) {
    BareLoop bare;
    for (auto _ : state)
        bare.step();
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_BareEasedLerp3000);

// 3000 endless float tweens against the bare loop over the same floats, timed in the same run.
// Arguments: how each tween writes (0: straight into the float, 1: through a setter callable) and
// whether every tween has a target object of its own. The goal line is field/ownTargets:1 (the
// worst case for the target checks): ratio_to_bare, ns_per_tween and allocs_per_frame.
void BM_Update3000FloatTweens(benchmark::State& state) {
    bool setter = state.range(0) == 1, ownTargets = state.range(1) == 1;
    World world;
    auto& tweens = world.addSystem<TweenSystem>(world.time());
    std::vector<SceneObject*> targets;
    for (int i = 0; i < (ownTargets ? kTweens : 1); ++i)
        targets.push_back(world.createObject("target"));
    std::vector<float> values(kTweens, 0);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[size_t(i)];
        SceneObject& target = *targets[ownTargets ? size_t(i) : 0];
        Tween& t = setter ? tweens.floatTo(
                                target, [v] { return *v; }, [v](float x) { *v = x; }, float(i), kDuration)
                          : tweens.valueAt(target, *v, float(i), kDuration);
        t.setEase(Ease::OutQuad).setLoops(-1, LoopType::Restart);
    }
    tweens.update(kDelta, kDelta); // warm: every tween has started
    long before = gAllocations.load();
    size_t growthsBefore = tweens.growths();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        tweens.update(kDelta, kDelta);
        benchmark::DoNotOptimize(values.data());
    }
    double tweenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long allocations = gAllocations.load() - before;
    // The bare loop, timed here too so the ratio comes from the same run.
    BareLoop bare;
    auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i)
        bare.step();
    double bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = double(allocations) / frames;
    state.counters["bare_us_per_frame"] = bareSeconds * 1e6 / frames;
    state.counters["ns_per_tween"] = tweenSeconds * 1e9 / (frames * kTweens);
    state.counters["ratio_to_bare"] = tweenSeconds / bareSeconds;
    state.counters["pool_growths"] = double(tweens.growths() - growthsBefore);
    state.counters["live"] = double(tweens.liveTweens());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update3000FloatTweens)->ArgNames({"setter", "ownTargets"})->ArgsProduct({{0, 1}, {0, 1}});

// 3000 endless scale tweens, one object each: the transform write the game's vines and leaves do.
void BM_Update3000ScaleTweens(benchmark::State& state) {
    World world;
    auto& tweens = world.addSystem<TweenSystem>(world.time());
    for (int i = 0; i < kTweens; ++i)
        tweens.scale(*world.createObject("point"), 2.0f, kDuration).setLoops(-1, LoopType::Yoyo);
    tweens.update(kDelta, kDelta);
    long before = gAllocations.load();
    for (auto _ : state)
        tweens.update(kDelta, kDelta);
    state.counters["allocs_per_frame"] = double(gAllocations.load() - before) / double(state.iterations());
    state.counters["ns_per_tween"] = benchmark::Counter(
        double(kTweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update3000ScaleTweens);

// Every kind of tween the game plays, 3000 live, endless, out-quad, one target object each, against
// a bare loop doing the same work by hand (advance, wrap, ease through evaluateEase, lerp, write the
// same way), timed in the same run. The write: 0 float: into the float (valueAt); 1 setter: a float
// through a callable (floatTo; the bare loop calls a std::function); 2 scale: the object's local scale
// (what vine points use); 3 position: a root object's world position (move); 4 colour: a Color
// through a callable, guarded by a component (colorTo on a component, as the interface's colour
// tweens are). Goals: ns_per_tween <= 5 and ratio_to_bare <= 2 for every kind.
struct Painted : Component {
    Color color;
};

struct KindRig {
    World world;
    TweenSystem& tweens = world.addSystem<TweenSystem>(world.time());
    std::vector<SceneObject*> objects;
    std::vector<Painted*> painted;
    std::vector<float> values = std::vector<float>(kTweens, 0);
    std::vector<float> elapsed = std::vector<float>(kTweens, 0);
    std::vector<std::function<void(float)>> floatSetters;
    std::vector<std::function<void(const Color&)>> colorSetters;
    int kind;

    explicit KindRig(int k) : kind(k) {
        for (int i = 0; i < kTweens; ++i) {
            SceneObject& o = *world.createObject("target");
            objects.push_back(&o);
            Painted* p = o.addComponent<Painted>();
            painted.push_back(p);
            float* v = &values[size_t(i)];
            floatSetters.emplace_back([v](float x) { *v = x; });
            colorSetters.emplace_back([p](const Color& c) { p->color = c; });
            float to = float(i % 7) + 1;
            Tween& t = kind == 0   ? tweens.valueAt(o, *v, to, kDuration)
                       : kind == 1 ? tweens.floatTo(
                                         o, [v] { return *v; }, [v](float x) { *v = x; }, to, kDuration)
                       : kind == 2 ? tweens.scale(o, glm::vec3(to), kDuration)
                       : kind == 3 ? tweens.move(o, glm::vec3(to, 1, 2), kDuration)
                                   : tweens.colorTo(
                                         *p, [p] { return p->color; }, [p](const Color& c) { p->color = c; },
                                         Color(to, 0.5f, 0.25f, 1), kDuration);
            t.setLoops(-1, LoopType::Restart);
        }
        tweens.update(kDelta, kDelta); // warm: every tween has started
    }

    void bareStep() {
        for (size_t i = 0; i < size_t(kTweens); ++i) {
            float e = elapsed[i] + kDelta;
            if (e >= kDuration) e -= kDuration;
            elapsed[i] = e;
            float to = float(i % 7) + 1, k = evaluateEase(Ease::OutQuad, e / kDuration);
            switch (kind) {
            case 0:
                values[i] = to * k;
                break;
            case 1:
                floatSetters[i](to * k);
                break;
            case 2:
                objects[i]->setLocalScale(glm::vec3(1) + (glm::vec3(to) - glm::vec3(1)) * k);
                break;
            case 3:
                objects[i]->setPosition(glm::vec3(to, 1, 2) * k);
                break;
            default:
                colorSetters[i](Color(glm::vec4(0) + glm::vec4(to, 0.5f, 0.25f, 1) * k));
                break;
            }
        }
        benchmark::ClobberMemory();
    }
};

void BM_TweenKind(benchmark::State& state) {
    KindRig rig(int(state.range(0)));
    long before = gAllocations.load();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rig.tweens.update(kDelta, kDelta);
        benchmark::ClobberMemory();
    }
    double tweenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long allocations = gAllocations.load() - before;
    auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i)
        rig.bareStep();
    double bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double perTween = double(state.iterations()) * kTweens;
    state.counters["ns_per_tween"] = tweenSeconds * 1e9 / perTween;
    state.counters["bare_ns_per_tween"] = bareSeconds * 1e9 / perTween;
    state.counters["ratio_to_bare"] = tweenSeconds / bareSeconds;
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["live"] = double(rig.tweens.liveTweens());
}
BENCHMARK(BM_TweenKind)->ArgName("kind")->DenseRange(0, 4);

// 3000 sequences waiting in a long interval (a vine point holding its size), against a tween system
// with none, timed in the same run: what a frame costs for each waiting sequence.
void BM_Frame3000WaitingSequences(benchmark::State& state) {
    World world;
    auto& waiting = world.addSystem<TweenSystem>(world.time(), kTweens, kTweens);
    TweenSystem empty(world.time());
    for (int i = 0; i < kTweens; ++i)
        waiting.sequence(*world.createObject("point")).appendInterval(1e6f).play();
    waiting.update(kDelta, kDelta);
    empty.update(kDelta, kDelta);
    double withSeconds = 0, withoutSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        waiting.update(kDelta, kDelta);
        auto t1 = std::chrono::steady_clock::now();
        empty.update(kDelta, kDelta);
        auto t2 = std::chrono::steady_clock::now();
        withSeconds += std::chrono::duration<double>(t1 - t0).count();
        withoutSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double frames = double(state.iterations());
    state.counters["frame_us"] = withSeconds * 1e6 / frames;
    state.counters["empty_frame_us"] = withoutSeconds * 1e6 / frames;
    state.counters["ns_per_waiting"] = (withSeconds - withoutSeconds) * 1e9 / (frames * kTweens);
}
BENCHMARK(BM_Frame3000WaitingSequences);

// Start 3000 tweens of one frame, run the frame that completes them all (completion callbacks included).
void BM_StartAndComplete3000(benchmark::State& state) {
    World world;
    auto& tweens = world.addSystem<TweenSystem>(world.time());
    SceneObject* target = world.createObject("target");
    std::vector<float> values(kTweens, 0);
    long completed = 0;
    auto round = [&] {
        for (int i = 0; i < kTweens; ++i) {
            float* v = &values[size_t(i)];
            tweens
                .floatTo(
                    *target, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kDelta)
                .onComplete([&completed] { ++completed; });
        }
        tweens.update(kDelta, kDelta);
    };
    round(); // warm
    long before = gAllocations.load();
    for (auto _ : state)
        round();
    state.counters["allocs_per_round"] = double(gAllocations.load() - before) / double(state.iterations());
    state.counters["completed_per_round"] = double(completed) / double(state.iterations() + 1);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_StartAndComplete3000);

// A sequence per target of two scale tweens and an interval, as vine points use them.
void BM_Start200Sequences(benchmark::State& state) {
    World world;
    auto& tweens = world.addSystem<TweenSystem>(world.time());
    std::vector<SceneObject*> points;
    for (int i = 0; i < 200; ++i)
        points.push_back(world.createObject("point"));
    auto round = [&] {
        for (auto* p : points)
            tweens.sequence(*p)
                .append(tweens.scale(*p, 2.0f, kDelta))
                .appendInterval(kDelta)
                .append(tweens.scale(*p, 0.0f, kDelta))
                .play();
        for (int f = 0; f < 4; ++f)
            tweens.update(kDelta, kDelta);
    };
    round();
    long before = gAllocations.load();
    for (auto _ : state)
        round();
    state.counters["allocs_per_round"] = double(gAllocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_Start200Sequences);

// A level's worth of vine points made at once after the pools were sized for it at load: no growth.
void BM_ReservedPoolsDontGrow(benchmark::State& state) {
    World world;
    auto& tweens = world.addSystem<TweenSystem>(world.time(), 0, 0);
    constexpr int kPoints = 3000;
    tweens.reserve(2 * kPoints, kPoints);
    std::vector<SceneObject*> points;
    for (int i = 0; i < kPoints; ++i)
        points.push_back(world.createObject("point"));
    size_t growthsBefore = tweens.growths();
    for (auto _ : state) {
        for (auto* p : points)
            tweens.sequence(*p)
                .append(tweens.scale(*p, 2.0f, kDelta))
                .appendInterval(kDelta)
                .append(tweens.scale(*p, 0.0f, kDelta))
                .play();
        for (int f = 0; f < 4; ++f)
            tweens.update(kDelta, kDelta);
    }
    state.counters["pool_growths"] = double(tweens.growths() - growthsBefore);
}
BENCHMARK(BM_ReservedPoolsDontGrow);
// The counter's positive control: a round that makes a known number of allocations counts each one
// (a counter that missed some would make the zeros above meaningless).
void BM_AllocationCounterControl(benchmark::State& state) {
    constexpr int kMade = 100;
    long before = gAllocations.load();
    for (auto _ : state)
        for (int i = 0; i < kMade; ++i) {
            auto block = std::make_unique<std::array<char, 48>>();
            benchmark::DoNotOptimize(block.get());
            auto many = std::make_unique<int[]>(size_t(i + 1));
            benchmark::DoNotOptimize(many.get());
        }
    state.counters["made_per_round"] = 2 * kMade;
    state.counters["counted_per_round"] = double(gAllocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_AllocationCounterControl);

} // namespace

BENCHMARK_MAIN();
