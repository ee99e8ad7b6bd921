// Writes pictures of the first level as a player meets it, drawn offscreen at a phone's shape:
//   feel_screenshot GUN.png PAUSE.png DEATH.png
// the start view with the seed gun, the pause screen over a running stage, the player's death.
// Nothing is written unless the paths are given (docs/images/ holds the committed ones).
#include "ScreenshotWorld.h"
#include "enemies/EnemyController.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/services/MemoryStore.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"
#include "ui/PauseMenu.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace bramble;
using tools::shootAnEnemy;
using tools::shot;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: feel_screenshot GUN.png PAUSE.png DEATH.png\n");
        return 2;
    }
    tools::PictureWorld pictures(tools::phonePictureOptions());
    if (!pictures.ready() || !pictures.useGameScenes()) return 1;
    World& world = pictures.world;
    GraphicsSystem* graphics = pictures.graphics;
    world.loadScene(0);
    world.steps(3);
    world.runFor(1.5); // the boot scene loads level 1; its opening slow motion runs out
    StageController* stage = GameSession::Instance ? GameSession::Instance->stageController.get() : nullptr;
    if (!stage) {
        std::fprintf(stderr, "feel_screenshot: level 1 did not load: %s\n", world.lastLoadError().c_str());
        return 1;
    }
    if (!shot(*graphics, argv[1])) return 1;

    // Into the first stage: a few seeds at the enemies, then Escape.
    Camera* cam = Camera::main(world);
    world.system<Input>()->tap(
        glm::vec2(cam->worldToScreenPoint(cam->object().position() + glm::vec3(0, -1.2f, 4))));
    world.runFor(1.0);
    for (int i = 0; i < 2; ++i) {
        shootAnEnemy(world, *stage);
        world.runFor(0.8);
    }
    world.system<Input>()->pushBack();
    world.steps(2);
    if (!shot(*graphics, argv[2])) return 1;
    world.system<Input>()->pushBack();
    world.steps(2);

    GameSession::Instance->playerCtrl->Die();
    world.runFor(0.5);
    return shot(*graphics, argv[3]) ? 0 : 1;
}
