// Writes pictures of the first level as a player meets it, drawn offscreen at a phone's shape:
//   feel_screenshot GUN.png PAUSE.png DEATH.png
// the start view with the seed gun, the pause screen over a running stage, the player's death.
// Nothing is written unless the paths are given (docs/images/ holds the committed ones).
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

namespace {

bool shot(GraphicsSystem& g, const std::string& path) {
    if (!g.screenshot(path)) {
        std::fprintf(stderr, "feel_screenshot: could not write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

void shootAnEnemy(World& world, StageController& stage) {
    for (auto& h : stage.currentEnemies)
        if (EnemyController* e = h.get(); e && !e->isDead && e->vineGrabRB) {
            Camera* cam = Camera::main(world);
            world.system<Input>()->tap(
                glm::vec2(cam->worldToScreenPoint(e->vineGrabRB->object().position())));
            return;
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: feel_screenshot GUN.png PAUSE.png DEATH.png\n");
        return 2;
    }
    PlatformOptions options;
    options.graphics = true;
    options.headless = true;
    options.width = 540;
    options.height = 1170; // 9 : 19.5, a phone's shape
    World world(std::make_unique<SimulatedClock>(1.0 / 60.0));
    world.setService<KeyValueStore>(std::make_shared<MemoryStore>());
    installPlatform(world, options);
    registerGameTypes(TypeRegistry::global());
    auto* graphics = world.system<GraphicsSystem>();
    auto* db = world.service<AssetDatabase>();
    if (!graphics || !graphics->context() || !db) {
        std::fprintf(stderr, "feel_screenshot: no graphics context\n");
        return 1;
    }
    if (auto error = world.sceneRegistry().loadList(db->assetDir() + "/scenes/scenes.json")) {
        std::fprintf(stderr, "feel_screenshot: %s\n", error->c_str());
        return 1;
    }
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
