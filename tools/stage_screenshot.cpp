// Writes pictures of the test level as it plays, drawn offscreen:
//   stage_screenshot STAGE0.png STAGE1.png   (docs/images/stage-0.png and stage-1.png are these)
#include "ScreenshotWorld.h"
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
using tools::shootAnEnemy;
using tools::shot;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stage_screenshot STAGE0.png STAGE1.png\n");
        return 2;
    }
    std::string first = argv[1];
    std::string second = argv[2];

    PlatformOptions options = tools::pictureOptions(720, 1280);
    tools::PictureWorld pictures(options);
    if (!pictures.ready()) return 1;
    World& world = pictures.world;
    GraphicsSystem* graphics = pictures.graphics;
    AssetDatabase* db = pictures.db;
    tools::openStarterBoot(world, *db);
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
