// Creating and destroying many scene objects, each with two components.
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace bramble;

struct Mover : Component {
    float speed = 1;
    void onUpdate() override { speed += 0.0f; }
};
struct Tagger : Component {
    int id = 0;
    void onCreate() override { id = 1; }
};

// Never finishes by itself, so with routines on, each object still has a suspended one when it is
// destroyed.
Routine idle() {
    for (;;)
        co_await nextFrame();
}

// range(0): objects; range(1): 1 if each object's first component also runs a routine.
void BM_CreateAndDestroyObjects(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool withRoutines = state.range(1) != 0;
    World world;
    // Stays out of `made`, so the world is not emptied between iterations, and its own creation is
    // not timed.
    world.createObject("Anchor");
    std::vector<SceneObject*> made(static_cast<size_t>(count));
    using clock = std::chrono::steady_clock;
    double createSeconds = 0, destroySeconds = 0;
    for (auto _ : state) {
        // The benchmark's own timer covers the whole iteration; these clock readings split it into
        // creating and destroying.
        auto t0 = clock::now();
        for (int i = 0; i < count; ++i) {
            auto* o = world.createObject("Object");
            auto* m = o->addComponent<Mover>();
            o->addComponent<Tagger>();
            if (withRoutines) m->startRoutine(idle());
            made[size_t(i)] = o;
        }
        auto t1 = clock::now();
        // The destroy share runs from here through the step, so it includes whatever else that
        // frame does.
        for (auto* o : made)
            o->destroy();
        world.step(); // destruction happens at the end of the frame
        auto t2 = clock::now();
        createSeconds += std::chrono::duration<double>(t1 - t0).count();
        destroySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    // Objects over all iterations: 5 iterations of 10,000 give 50,000, and the summed seconds
    // times 1e9 over n are nanoseconds per object.
    double n = double(state.iterations()) * count;
    state.SetItemsProcessed(int64_t(n));
    state.counters["create_ns_per_object"] = createSeconds * 1e9 / n;
    state.counters["destroy_ns_per_object"] = destroySeconds * 1e9 / n;
}
BENCHMARK(BM_CreateAndDestroyObjects)
    ->Args({1000, 0})
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
