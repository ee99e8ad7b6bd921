// Cost of resuming timed sequences against plain callbacks doing the same work, of starting and
// stopping one, and of stopping all of a runner's. The goal figures are counters:
//   BM_RoutineToCallbackRatio: ratio (resume / callback call, same run), routine_ns_per_resume, and
//     bare_ns_per_resume: the same body as a bare coroutine with no scheduler, the floor of a resume
//   BM_StartWaitStopByHandle: ns_per_cycle (start, one wait, stop by handle) with 10k others running
//   BM_StopAll/N: ns_per_routine, flat across N when stopAll is linear
//   BM_FrameWithTimedWaits: ns_per_waiting (a frame's cost for each routine waiting for a time that
//     hasn't come, against a world without them; about 0 when waits sit in a queue by due time)
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <vector>

namespace {

using namespace bramble;

constexpr int kCount = 10'000;

struct Runner : Component {};

Routine everyFrame(int* slot) {
    for (;;) {
        ++*slot;
        co_await nextFrame();
    }
}

// A world of one runner with kCount routines, each waiting for the next frame.
struct RoutineWorld {
    World world;
    std::vector<int> slots = std::vector<int>(kCount);
    RoutineWorld() {
        auto* r = world.createObject("Runner")->addComponent<Runner>();
        for (int i = 0; i < kCount; ++i)
            r->startRoutine(everyFrame(&slots[size_t(i)]));
        world.step();
    }
};

struct CallbackList {
    std::vector<int> slots = std::vector<int>(kCount);
    std::vector<std::function<void()>> calls;
    CallbackList() {
        for (int i = 0; i < kCount; ++i)
            calls.push_back([s = &slots[size_t(i)]] { ++*s; });
    }
    void run() {
        for (auto& c : calls)
            c();
    }
};

// The same body as a coroutine that nothing schedules, resumed from a plain list.
struct BareCoroutine {
    struct promise_type {
        BareCoroutine get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

BareCoroutine bareEveryFrame(int* slot) {
    for (;;) {
        ++*slot;
        co_await std::suspend_always{};
    }
}

struct BareList {
    std::vector<int> slots = std::vector<int>(kCount);
    std::vector<std::coroutine_handle<>> handles;
    BareList() {
        for (int i = 0; i < kCount; ++i)
            handles.push_back(bareEveryFrame(&slots[size_t(i)]).handle);
        run();
    }
    ~BareList() {
        for (auto h : handles)
            h.destroy();
    }
    BareList(const BareList&) = delete;
    BareList& operator=(const BareList&) = delete;
    void run() {
        for (auto h : handles)
            h.resume();
    }
};

// One frame resumes every routine once.
void BM_RoutineFrame(benchmark::State& state) {
    RoutineWorld rw;
    for (auto _ : state) {
        rw.world.step();
        benchmark::DoNotOptimize(rw.slots.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    // Seconds per resume (printed with an SI prefix: 13n is 13 ns).
    state.counters["per_resume"] = benchmark::Counter(
        double(kCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineFrame)->Unit(benchmark::kMicrosecond);

void BM_CallbackVector(benchmark::State& state) {
    CallbackList cl;
    for (auto _ : state) {
        cl.run();
        benchmark::DoNotOptimize(cl.slots.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CallbackVector)->Unit(benchmark::kMicrosecond);

// Both side by side in one run, so that the ratio compares like with like.
void BM_RoutineToCallbackRatio(benchmark::State& state) {
    RoutineWorld rw;
    CallbackList cl;
    BareList bl;
    using clock = std::chrono::steady_clock;
    double routineSeconds = 0, callbackSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        rw.world.step();
        auto t1 = clock::now();
        cl.run();
        auto t2 = clock::now();
        bl.run();
        auto t3 = clock::now();
        benchmark::DoNotOptimize(rw.slots.data());
        benchmark::DoNotOptimize(cl.slots.data());
        benchmark::DoNotOptimize(bl.slots.data());
        routineSeconds += std::chrono::duration<double>(t1 - t0).count();
        callbackSeconds += std::chrono::duration<double>(t2 - t1).count();
        bareSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    double n = double(state.iterations()) * kCount;
    state.counters["routine_ns_per_resume"] = routineSeconds * 1e9 / n;
    state.counters["callback_ns_per_call"] = callbackSeconds * 1e9 / n;
    state.counters["bare_ns_per_resume"] = bareSeconds * 1e9 / n;
    state.counters["ratio"] = callbackSeconds > 0 ? routineSeconds / callbackSeconds : 0;
}
BENCHMARK(BM_RoutineToCallbackRatio)->Unit(benchmark::kMicrosecond);

Routine waitsOnce() {
    co_await waitSeconds(1);
}

// Start a routine (its first segment runs to its wait), then stop it by its handle, among kCount
// other running routines so that nothing is found by a short search.
void BM_StartWaitStopByHandle(benchmark::State& state) {
    RoutineWorld rw;
    auto* runner = rw.world.createObject("Other")->addComponent<Runner>();
    for (auto _ : state) {
        RoutineHandle h = runner->startRoutine(waitsOnce());
        runner->stopRoutine(h);
    }
    state.counters["ns_per_cycle"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["live_after"] = double(rw.world.routines().liveCount());
}
BENCHMARK(BM_StartWaitStopByHandle);

// Stopping every routine of one runner at once (its object going away).
void BM_StopAll(benchmark::State& state) {
    const auto n = int(state.range(0));
    World world;
    auto* runner = world.createObject("Runner")->addComponent<Runner>();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i)
            runner->startRoutine(waitsOnce());
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        runner->stopAllRoutines();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["ns_per_routine"] = seconds * 1e9 / (double(state.iterations()) * n);
}
BENCHMARK(BM_StopAll)->Arg(1000)->Arg(30'000)->Unit(benchmark::kMicrosecond);

Routine waitsLong() {
    co_await waitSeconds(1e6f);
}

// A frame of a world where kCount routines wait for a time far off, against the same world without
// them, timed in the same run.
void BM_FrameWithTimedWaits(benchmark::State& state) {
    World waiting, empty;
    auto* runner = waiting.createObject("Runner")->addComponent<Runner>();
    for (int i = 0; i < kCount; ++i)
        runner->startRoutine(waitsLong());
    empty.createObject("Runner")->addComponent<Runner>();
    waiting.step();
    empty.step();
    double withSeconds = 0, withoutSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        waiting.step();
        auto t1 = std::chrono::steady_clock::now();
        empty.step();
        auto t2 = std::chrono::steady_clock::now();
        withSeconds += std::chrono::duration<double>(t1 - t0).count();
        withoutSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double frames = double(state.iterations());
    state.counters["frame_us"] = withSeconds * 1e6 / frames;
    state.counters["empty_frame_us"] = withoutSeconds * 1e6 / frames;
    state.counters["ns_per_waiting"] = (withSeconds - withoutSeconds) * 1e9 / (frames * kCount);
}
BENCHMARK(BM_FrameWithTimedWaits)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
