#include "NavTrace.h"

#include "game/GameModule.h"
#include "game/GameSession.h"
#include "platform/Platform.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Navigation.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/WalkControl.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/SocialStandIn.h"
#include "stage/StageController.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace bramble {

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "bramble: navtrace: %s\n", why.c_str());
    return 1;
}

bool stepUntil(World& world, const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i)
        world.step();
    return done();
}

void print(const nlohmann::json& line) {
    std::printf("navtrace %s\n", line.dump().c_str());
}

// Names are only unique under their stage: "Stage 0/Enemy 0".
std::string walkerName(const SceneObject& o) {
    return o.parent() ? o.parent()->name + "/" + o.name : o.name;
}

} // namespace

int NavTrace::run() {
    Log::setMinimumEchoLevel(LogLevel::Error);
    World world(std::make_unique<SimulatedClock>(1.0 / 60.0));
    world.setService<KeyValueStore>(std::make_shared<MemoryStore>());
    world.setService<SocialService>(std::make_shared<SocialStandIn>());
    PlatformOptions options;
    options.headless = true;
    options.assetDir = cmd_.assetDir;
    registerGameTypes(TypeRegistry::global());
    installPlatform(world, options);
    const std::string& name = cmd_.navtrace;
    if (!world.sceneRegistry().byName(name)) return fail("no scene is named \"" + name + "\"");

    // As --scene does: the boot scene opens the saved level, and the traced scene replaces it.
    auto activeName = [&] { return world.activeScene() ? world.activeScene()->name() : std::string(); };
    world.loadScene(0);
    if (!stepUntil(world, [&] { return activeName().rfind("Level_", 0) == 0; }))
        return fail("the boot scene opened no level: " + world.lastLoadError());
    world.loadScene(name);
    if (!stepUntil(world, [&] { return activeName() == name; }))
        return fail("scene " + name + " did not load: " + world.lastLoadError());

    // The mesh the walkers use: the build's baked one when it matches the scene's ground.
    auto* nav = Navigation::of(world);
    auto* physics = PhysicsSystem::of(world);
    if (!nav || !physics) return fail("no navigation");
    std::vector<float> verts;
    std::vector<int> tris;
    physics->staticTriangles(nav->walkableLayers, verts, tris, world.activeScene());
    bool baked = nav->baked.find(BakedNavMeshes::key(verts, tris, nav->settings)) != nullptr;
    NavMesh* mesh = nav->meshFor(*world.activeScene());
    print({{"scene", name}, {"baked", baked}, {"polygons", mesh ? mesh->polygonCount() : 0}});

    // The first tap starts the stage; aimed high, into the sky, so that no seed lands anywhere.
    auto* input = world.system<Input>();
    StageController* stage = nullptr;
    stepUntil(
        world,
        [&] {
            GameSession* session = GameSession::Instance.get();
            return (stage = session ? session->stageController.get() : nullptr) != nullptr;
        },
        10);
    if (!input || !stage) return fail("scene " + name + " has no stage to start");
    input->tap({input->screenSize().x / 2, input->screenSize().y * 0.1f});
    if (!stepUntil(
            world, [&] { return stage->gameStarted; }, 10))
        return fail("the first tap started nothing");

    double start = world.time().time();
    for (int i = 0; i <= kSamples; ++i) {
        double at = start + i * kSampleEvery;
        stepUntil(
            world, [&] { return world.time().time() >= at - 1e-9; }, 1 << 20);
        nlohmann::json walkers = nlohmann::json::array();
        for (WalkControl* w : world.findComponents<WalkControl>()) {
            glm::vec3 p = w->object().position();
            auto mm = [](float v) { return std::round(double(v) * 1e4) / 1e4; };
            walkers.push_back({{"name", walkerName(w->object())}, {"position", {mm(p.x), mm(p.y), mm(p.z)}}});
        }
        print({{"t", i * kSampleEvery}, {"walkers", walkers}});
    }
    print({{"end", true}});
    std::fflush(stdout);
    return 0;
}

} // namespace bramble
