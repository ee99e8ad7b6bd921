// One frame holding one physics step with 10 ragdolls walking a navigation path at the camera.
#include "platform/Platform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/physics/WalkControl.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

using namespace bramble;

namespace {

std::unique_ptr<World> makeLevel(int ragdolls, bool dead, float height = 0) {
    // A frame of exactly one 0.02 s step, so that each iteration is one physics step.
    auto world = std::make_unique<World>(std::make_unique<SimulatedClock>(0.02));
    PlatformOptions o;
    o.headless = true;
    installPlatform(*world, o);
    SceneObject* floor = world->createObject("floor");
    floor->setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->size = {60, 1, 60};
    for (int i = 0; i < 6; ++i) {
        SceneObject* crate = world->createObject("crate");
        crate->setPosition({-10.0f + 4 * i, 0.75f, 0});
        crate->addComponent<BoxCollider>()->size = {1.5f, 1.5f, 1.5f};
    }
    SceneObject* camera = world->createObject("camera");
    camera->tag = "MainCamera";
    camera->setPosition({0, 1.6f, 25});
    for (int i = 0; i < ragdolls; ++i) {
        SceneObject* enemy = world->createObject("enemy");
        enemy->setPosition({-9.0f + 2 * i, height, -20});
        auto* puppet = enemy->addComponent<RagdollPuppet>();
        enemy->addComponent<WalkControl>()->speed = 1.5f;
        if (dead) puppet->kill();
    }
    world->steps(5); // paths found, limbs in the world
    return world;
}

void BM_StepWalkingRagdolls(benchmark::State& state) {
    auto world = makeLevel(int(state.range(0)), false);
    for (auto _ : state)
        world->step();
    state.counters["bodies"] = PhysicsSystem::of(*world)->bodyCount();
}
BENCHMARK(BM_StepWalkingRagdolls)->Arg(10)->Unit(benchmark::kMicrosecond);

// Ten killed ragdolls dropping from 3 m. Each 0.8 s of fall the level is set up again (off the
// clock), well before Bullet could put a body to sleep, so that every step measured has them falling.
void BM_StepFallingRagdolls(benchmark::State& state) {
    constexpr int kFallSteps = 40;
    auto world = makeLevel(int(state.range(0)), true, 3.0f);
    int steps = 0;
    for (auto _ : state) {
        if (++steps > kFallSteps) {
            state.PauseTiming();
            world = makeLevel(int(state.range(0)), true, 3.0f);
            steps = 1;
            state.ResumeTiming();
        }
        world->step();
    }
    int awake = 0, bodies = 0;
    for (auto* puppet : world->findComponents<RagdollPuppet>())
        for (auto& l : puppet->limbs()) {
            awake += !l.body->isSleeping();
            ++bodies;
        }
    state.counters["awake_bodies"] = awake;
    state.counters["bodies"] = bodies;
}
BENCHMARK(BM_StepFallingRagdolls)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same ten once they lie still (Bullet puts them to sleep).
void BM_StepRestingRagdolls(benchmark::State& state) {
    auto world = makeLevel(int(state.range(0)), true);
    world->steps(500);
    for (auto _ : state)
        world->step();
    int awake = 0;
    for (auto* puppet : world->findComponents<RagdollPuppet>())
        for (auto& l : puppet->limbs())
            awake += !l.body->isSleeping();
    state.counters["awake_bodies"] = awake;
    state.counters["manifolds"] = PhysicsSystem::of(*world)->native()->getDispatcher()->getNumManifolds();
}
BENCHMARK(BM_StepRestingRagdolls)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
