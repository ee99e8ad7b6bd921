// Writes pictures of the test level as it plays, drawn offscreen:
//   stage_screenshot STAGE0.png STAGE1.png   (docs/images/stage-0.png and stage-1.png are these)
#include "enemies/EnemyController.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/VineScriptableObj.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/services/MemoryStore.h"
#include "stage/StageController.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace bramble;

namespace {

// A tap on the first living enemy of the current stage.
void shootAnEnemy(World& world, StageController& stage) {
    for (auto& h : stage.currentEnemies) {
        EnemyController* e = h.get();
        if (!e || e->isDead || !e->vineGrabRB) continue;
        Camera* cam = Camera::main(world);
        world.system<Input>()->tap(glm::vec2(cam->worldToScreenPoint(e->vineGrabRB->object().position())));
        return;
    }
}

bool shot(GraphicsSystem& g, const std::string& path) {
    if (!g.screenshot(path)) {
        std::fprintf(stderr, "stage_screenshot: could not write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stage_screenshot STAGE0.png STAGE1.png\n");
        return 2;
    }
    std::string first = argv[1];
    std::string second = argv[2];

    PlatformOptions options;
    options.graphics = true;
    options.headless = true;
    options.width = 720;
    options.height = 1280;
    World world(std::make_unique<SimulatedClock>(1.0 / 60.0));
    world.setService<KeyValueStore>(std::make_shared<MemoryStore>());
    installPlatform(world, options);
    registerGameTypes(TypeRegistry::global());
    auto* graphics = world.system<GraphicsSystem>();
    auto* db = world.service<AssetDatabase>();
    if (!graphics || !graphics->context() || !db) {
        std::fprintf(stderr, "stage_screenshot: no graphics context\n");
        return 1;
    }
    world.openScene("Boot", [db](Scene& s, std::string&) {
        auto* gs = s.createObject("Game")->addComponent<GameSession>();
        gs->testMode = true;
        gs->vineSO = {db->asset<VineScriptableObj>("Vine_Green")};
        gs->flowerGO = {db->templateByName("Flower_Daisy")};
        gs->tombGO = {db->templateByName("Tomb_Oak")};
        return true;
    });
    world.step();
    world.loadScene("TestLevel");
    world.steps(2);
    StageController* stage = GameSession::Instance->stageController.get();
    if (!stage) {
        std::fprintf(stderr, "stage_screenshot: the test level did not load: %s\n",
                     world.lastLoadError().c_str());
        return 1;
    }
    // Stage 0: the first seed starts the level; the enemies come on while the vine crawls over one.
    Camera* cam = Camera::main(world);
    world.system<Input>()->tap(glm::vec2(cam->worldToScreenPoint({-1.8f, 1.1f, 14})));
    world.runFor(0.3);
    shootAnEnemy(world, *stage);
    world.runFor(1.3);
    if (!shot(*graphics, first)) return 1;

    // Play on to stage 1: shoot whenever the gun is ready, until the camera has arrived.
    while (stage->currentStage == 0 && world.time().time() < 30) {
        if (!stage->moveDolly) shootAnEnemy(world, *stage);
        world.runFor(1.1);
    }
    world.runFor(2.0);
    shootAnEnemy(world, *stage);
    world.runFor(1.2);
    return shot(*graphics, second) ? 0 : 1;
}
