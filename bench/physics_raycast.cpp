// 1000 ray casts of length 1 against a level of 200 colliders: through the engine's wrapper (layer
// mask, collider look-up, hit record) and through Bullet's own rayTest on the same world.
#include "platform/Platform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <random>

using namespace bramble;

namespace {

// Builds one fixed scene and ray list, then times two ways of casting the same rays. All three
// benchmarks share them through level(), and none steps or edits the world afterwards. Each pass
// walks the list once and returns its hit count. The first two benchmarks time one pass alone; the
// third runs both in turn under its own clock and divides the totals.
struct Level {
    World world;
    PhysicsSystem* physics = nullptr;
    // Unit length matters: bulletPass adds the direction to the origin to get its end point, which
    // matches the wrapper's range of 1.0 only for a unit vector.
    std::vector<std::pair<glm::vec3, glm::vec3>> rays; // origin, unit direction

    Level() {
        PlatformOptions o;
        o.headless = true;
        installPlatform(world, o);
        physics = PhysicsSystem::of(world);
        // The fixed seed and the order of draws decide the scene, so one more rng call moves
        // everything drawn after it, rays included.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-10, 10), h(0, 4), s(0.2f, 1.5f);
        for (int i = 0; i < 200; ++i) {
            SceneObject* obj = world.createObject("c" + std::to_string(i));
            obj->setPosition({u(rng), h(rng), u(rng)});
            // Layers 0 to 3 in turn. The passes' mask 0b0111 leaves out layer 3, which is 50 of
            // the 200 colliders. Layers cycle by 4 and shapes by 3, so every layer gets every
            // shape.
            obj->setLayer(i % 4);
            if (i % 3 == 0)
                obj->addComponent<BoxCollider>()->size = {s(rng), s(rng), s(rng)};
            else if (i % 3 == 1)
                obj->addComponent<SphereCollider>()->radius = s(rng) * 0.5f;
            else
                obj->addComponent<CapsuleCollider>()->radius = s(rng) * 0.3f;
        }
        world.step(); // settle everything into Bullet
        for (int i = 0; i < 1000; ++i) {
            glm::vec3 d{u(rng), u(rng) * 0.3f, u(rng)};
            rays.push_back({{u(rng), h(rng), u(rng)}, glm::normalize(d)});
        }
    }
};

Level& level() {
    // Built on the first call, which each benchmark makes before its timing loop, so the setup
    // isn't timed.
    static Level l;
    return l;
}

int wrapperPass(Level& l) {
    int hits = 0;
    for (auto& [o, d] : l.rays)
        hits += l.physics->raycast(o, d, 1.0f, LayerMask(0b0111)).has_value();
    return hits;
}

int bulletPass(Level& l) {
    int hits = 0;
    for (auto& [o, d] : l.rays) {
        btVector3 from(o.x, o.y, o.z), to(o.x + d.x, o.y + d.y, o.z + d.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterMask = 0b0111; // the same layers, by the broadphase's own filter
        l.physics->native()->rayTest(from, to, cb);
        hits += cb.hasHit();
    }
    return hits;
}

void BM_WrapperRaycast1000(benchmark::State& state) {
    Level& l = level();
    int hits = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hits = wrapperPass(l));
    state.counters["hits"] = hits;
    // An inverted rate is time per cast: 500 iterations in 0.1 s are 500,000 casts, so 200 ns
    // each.
    state.counters["ns_per_cast"] = benchmark::Counter(
        1000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WrapperRaycast1000)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTest1000(benchmark::State& state) {
    Level& l = level();
    int hits = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hits = bulletPass(l));
    state.counters["hits"] = hits;
    state.counters["ns_per_cast"] = benchmark::Counter(
        1000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BulletRayTest1000)->Unit(benchmark::kMicrosecond);

// Both passes timed side by side, to report the wrapper's cost over Bullet's as one ratio.
void BM_WrapperOverheadRatio(benchmark::State& state) {
    Level& l = level();
    using clock = std::chrono::steady_clock;
    double wrapper = 0, bullet = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(wrapperPass(l));
        auto t1 = clock::now();
        benchmark::DoNotOptimize(bulletPass(l));
        auto t2 = clock::now();
        wrapper += std::chrono::duration<double>(t1 - t0).count();
        bullet += std::chrono::duration<double>(t2 - t1).count();
    }
    // Divides the summed times, not an average of per-iteration ratios, so one disturbed iteration
    // weighs less. Totals of 0.3 s and 0.2 s give 1.5.
    state.counters["ratio"] = bullet > 0 ? wrapper / bullet : 0;
}
BENCHMARK(BM_WrapperOverheadRatio)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
