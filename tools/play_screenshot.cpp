// Writes pictures of the first level's interface in play, drawn offscreen at a phone's shape:
//   play_screenshot START.png PLAY.png BANNER.png PAUSED.png
// the start screen (the level tab above the enemies' lane), the HUD in the second stage (pause
// control, stage dots, enemies left), the same stage under the test network's banner with the gun
// lifted above it, and the pause screen drawn over the banner. Nothing is written unless the paths
// are given.
#include "ScreenshotWorld.h"
#include "ads/ADController.h"
#include "platform/services/TestAdNetwork.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace bramble;
using tools::shootAnEnemy;
using tools::shot;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: play_screenshot START.png PLAY.png BANNER.png PAUSED.png\n");
        return 2;
    }
    PlatformOptions options = tools::pictureOptions(540, 1170); // 9 : 19.5, a phone's shape
    tools::PictureWorld pictures(options);
    if (!pictures.ready()) return 1;
    World& world = pictures.world;
    GraphicsSystem* graphics = pictures.graphics;
    world.setService<AdNetwork>(std::make_shared<TestAdNetwork>());
    if (!pictures.useGameScenes()) return 1;
    StageController* stage = pictures.openSavedLevel();
    if (!stage) return 1;
    if (!shot(*graphics, argv[1])) return 1;

    // Through the first stage to the second, then a seed at one of its enemies.
    tools::tapToStart(world);
    world.runFor(1.0);
    for (auto& e : stage->currentEnemies)
        if (EnemyController* enemy = e.get()) enemy->Kill(false, false);
    for (int f = 0; f < 60 * 10 && stage->currentStage == 0; ++f)
        world.step();
    world.runFor(1.5);
    shootAnEnemy(world, *stage);
    world.runFor(0.6);
    if (!shot(*graphics, argv[2])) return 1;

    if (ADController* ads = ADController::Instance.get()) ads->CreateBanner();
    world.runFor(0.3);
    if (!shot(*graphics, argv[3])) return 1;
    world.system<Input>()->pushBack(); // the pause screen over the banner
    world.steps(2);
    return shot(*graphics, argv[4]) ? 0 : 1;
}
