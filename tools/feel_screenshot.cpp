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
    StageController* stage = pictures.openSavedLevel();
    if (!stage) return 1;
    if (!shot(*graphics, argv[1])) return 1;

    // Into the first stage: a few seeds at the enemies, then Escape.
    tools::tapToStart(world);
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
