// One frame holding one physics step with 10 ragdolls walking a navigation path at the camera; ten
// killed ones falling, and the same fall in a Bullet world of its own (the same capsules, masses and
// damping, hinge and cone-twist joints, the same step and solver iterations, nothing of ours) stepped
// alongside, so that the price of our layer over Bullet reads as one ratio.
#include "platform/Platform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/physics/WalkControl.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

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

// A limb as the reference ragdoll builds it: read from one of our killed puppets, off the clock.
struct LimbCopy {
    glm::vec3 position;
    glm::quat rotation;
    float radius, height, mass, drag, angularDrag;
    int parent;
    glm::vec3 anchor;    // the joint's end, in world space
    glm::vec3 low, high; // the joint's limits in degrees about the limb's X, Y, Z
};

std::vector<std::vector<LimbCopy>> copyRagdolls(World& world) {
    std::vector<std::vector<LimbCopy>> out;
    for (auto* puppet : world.findComponents<RagdollPuppet>()) {
        auto& limbs = out.emplace_back();
        for (auto& l : puppet->limbs()) {
            ConfigurableJoint* j = l.joint.get();
            limbs.push_back({l.object->position(), l.object->rotation(), l.collider->radius,
                             l.collider->height, l.body->mass, l.body->drag, l.body->angularDrag, l.parent,
                             j ? j->worldAnchor() : glm::vec3(0), j ? j->lowAngularLimit : glm::vec3(0),
                             j ? j->highAngularLimit : glm::vec3(0)});
        }
    }
    return out;
}

btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
float damping(float drag) {
    return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f);
}

// Bullet alone: the floor and crates of makeLevel, and the ragdolls as plain capsule bodies with
// hinges at elbows and knees and cone twists elsewhere.
struct BulletRagdolls {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btRigidBody*> limbs;

    explicit BulletRagdolls(const std::vector<std::vector<LimbCopy>>& ragdolls) {
        dyn.setGravity(btVector3(0, -9.81f, 0));
        dyn.getSolverInfo().m_numIterations = 15;
        addStatic(new btBoxShape(btVector3(30, 0.5f, 30)), {0, -0.5f, 0});
        for (int i = 0; i < 6; ++i)
            addStatic(new btBoxShape(btVector3(0.75f, 0.75f, 0.75f)), {-10.0f + 4 * i, 0.75f, 0});
        for (auto& ragdoll : ragdolls) {
            std::vector<btRigidBody*> made;
            for (auto& l : ragdoll) {
                auto* shape = new btCapsuleShape(l.radius, l.height - 2 * l.radius);
                shapes.emplace_back(shape);
                btVector3 inertia;
                shape->calculateLocalInertia(l.mass, inertia);
                btRigidBody::btRigidBodyConstructionInfo info(l.mass, nullptr, shape, inertia);
                info.m_startWorldTransform = btTransform(bt(l.rotation), bt(l.position));
                auto& body = bodies.emplace_back(std::make_unique<btRigidBody>(info));
                body->setDamping(damping(l.drag), damping(l.angularDrag));
                dyn.addRigidBody(body.get());
                made.push_back(body.get());
                limbs.push_back(body.get());
                if (l.parent >= 0) join(*body, *made[size_t(l.parent)], l);
            }
        }
    }
    ~BulletRagdolls() {
        for (auto& j : joints)
            dyn.removeConstraint(j.get());
        for (auto& b : bodies)
            dyn.removeRigidBody(b.get());
    }
    void addStatic(btCollisionShape* shape, glm::vec3 at) {
        shapes.emplace_back(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), bt(at));
        auto& body = bodies.emplace_back(std::make_unique<btRigidBody>(info));
        dyn.addRigidBody(body.get());
    }
    void join(btRigidBody& child, btRigidBody& parent, const LimbCopy& l) {
        btTransform inChild = child.getWorldTransform().inverse() * btTransform(bt(l.rotation), bt(l.anchor));
        btTransform inParent =
            parent.getWorldTransform().inverse() * btTransform(bt(l.rotation), bt(l.anchor));
        bool hinge = l.low.y > -10 && l.high.y < 10 && l.low.z > -10 && l.high.z < 10; // elbows, knees
        std::unique_ptr<btTypedConstraint> c;
        if (hinge) {
            auto h = std::make_unique<btHingeConstraint>(child, parent, inChild, inParent);
            h->setLimit(glm::radians(l.low.x), glm::radians(l.high.x));
            c = std::move(h);
        } else {
            // The cone's axis is the frame's X: turn it onto the limb's length (Y).
            btTransform along(btQuaternion(btVector3(0, 0, 1), glm::half_pi<float>()));
            auto t =
                std::make_unique<btConeTwistConstraint>(child, parent, inChild * along, inParent * along);
            auto span = [](float a, float b) { return glm::radians(std::max(std::abs(a), std::abs(b))); };
            t->setLimit(span(l.low.x, l.high.x), span(l.low.z, l.high.z), span(l.low.y, l.high.y));
            c = std::move(t);
        }
        dyn.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
    }
    int awake() const {
        int n = 0;
        for (auto* b : limbs)
            n += b->isActive();
        return n;
    }
};

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Ten killed ragdolls falling from 3 m, ours and Bullet's alone, a step of each in turn with both set
// up again every 0.8 s of fall (off the clock). The loop's time is both; the counters split it by
// the CPU time of each, and ratio_to_bullet is ours over Bullet's.
void BM_FallingRagdollsAgainstBullet(benchmark::State& state) {
    constexpr int kFallSteps = 40;
    const int count = int(state.range(0));
    auto world = makeLevel(count, true, 3.0f);
    auto copies = copyRagdolls(*world);
    auto bullet = std::make_unique<BulletRagdolls>(copies);
    double ours = 0, alone = 0;
    int steps = 0;
    for (auto _ : state) {
        if (++steps > kFallSteps) {
            state.PauseTiming();
            world = makeLevel(count, true, 3.0f);
            bullet = std::make_unique<BulletRagdolls>(copies);
            steps = 1;
            state.ResumeTiming();
        }
        double t0 = threadCpuSeconds();
        world->step();
        double t1 = threadCpuSeconds();
        bullet->dyn.stepSimulation(0.02f, 0);
        alone += threadCpuSeconds() - t1;
        ours += t1 - t0;
    }
    double n = double(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["bullet_us"] = alone / n * 1e6;
    state.counters["ratio_to_bullet"] = alone > 0 ? ours / alone : 0;
    state.counters["bullet_awake_bodies"] = bullet->awake();
}
BENCHMARK(BM_FallingRagdollsAgainstBullet)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
