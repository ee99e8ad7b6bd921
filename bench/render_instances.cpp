// Frame submission cost of a grown vine: 3000 vine points and 1000 leaves, each its own object with
// a MeshRenderer sharing one mesh and material per kind, drawn offscreen with shadows.
#include "platform/Platform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>

namespace {
using namespace bramble;

struct VineScene {
    World world;
    GraphicsSystem* graphics = nullptr;

    VineScene() {
        PlatformOptions o;
        o.graphics = true;
        o.headless = true;
        installPlatform(world, o);
        graphics = world.system<GraphicsSystem>();
        SceneObject* cam = world.createObject("Camera");
        cam->tag = "MainCamera";
        cam->setPosition({0, 9, -5});
        cam->lookAt({0, 0, 7.5f});
        cam->addComponent<Camera>();
        world.createObject("Sun")->addComponent<DirectionalLight>()->object().setRotation(
            glm::quatLookAtLH(glm::normalize(glm::vec3(0.45f, -0.75f, 0.5f)), glm::vec3(0, 1, 0)));
        auto vine = std::make_shared<Material>("Lit", "Vine");
        vine->setColor(Color(0.25f, 0.7f, 0.2f));
        auto leaf = std::make_shared<Material>("Lit", "Leaf");
        leaf->setColor(Color(0.5f, 0.88f, 0.3f));
        // 100 branches of 30 points spread over the floor in front of the camera; a leaf every third point.
        int leaves = 0;
        for (int b = 0; b < 100; ++b) {
            glm::vec3 start(float(b % 10) - 4.5f, 0.03f, 3 + float(b / 10));
            float heading = float(b) * 0.7f;
            for (int i = 0; i < 30; ++i) {
                heading += 0.15f * std::sin(float(i + b));
                glm::vec3 dir(std::sin(heading), 0, std::cos(heading));
                glm::vec3 p = start + dir * (0.05f * float(i));
                add("Prism", vine, p, {0.06f, 0.06f, 0.08f}, glm::quatLookAtLH(dir, glm::vec3(0, 1, 0)));
                if (i % 3 == 1 && leaves < 1000) {
                    ++leaves;
                    glm::vec3 side(std::cos(heading), 0.4f, -std::sin(heading));
                    add("Leaf", leaf, p, glm::vec3(0.25f),
                        glm::quatLookAtLH(glm::normalize(side), glm::vec3(0, 1, 0)));
                }
            }
        }
        world.step(); // first frame uploads meshes and builds shaders
    }

    void add(const char* mesh, const MaterialRef& m, glm::vec3 p, glm::vec3 s, glm::quat r) {
        SceneObject* o = world.createObject(mesh);
        o->setPosition(p);
        o->setRotation(r);
        o->setLocalScale(s);
        auto* mr = o->addComponent<MeshRenderer>();
        mr->setMesh(mesh);
        mr->setSharedMaterial(m);
    }

    void report(benchmark::State& state) {
        const RenderStats& s = graphics->stats();
        state.counters["drawCalls"] = s.drawCalls;
        state.counters["meshDrawCalls"] = s.meshDrawCalls;
        state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
        state.counters["instances"] = s.instances;
        state.counters["triangles"] = double(s.triangles);
        state.counters["prepareMs"] = s.prepareMs;
    }
};

// CPU cost of the renderer's frame: gather, batch, upload and issue the calls (GPU work not waited for).
void BM_SubmitVineFrame(benchmark::State& state) {
    VineScene scene;
    for (auto _ : state) {
        scene.graphics->render();
        glFlush();
        state.PauseTiming();
        glFinish(); // keep the software renderer's queue from piling up between iterations
        state.ResumeTiming();
    }
    scene.report(state);
}
BENCHMARK(BM_SubmitVineFrame)->Unit(benchmark::kMillisecond);

// A whole world frame including the software rasteriser finishing the picture (540 × 960).
void BM_FullVineFrame(benchmark::State& state) {
    VineScene scene;
    for (auto _ : state) {
        scene.world.step();
        glFinish();
    }
    scene.report(state);
}
BENCHMARK(BM_FullVineFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
