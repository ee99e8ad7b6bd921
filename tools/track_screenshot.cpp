// Writes pictures of the real levels, drawn offscreen at a phone's shape:
//   track_screenshot POINTER.png MOVE_START.png MOVE.png
// level 2's first stage as a first-round player sees it (the pointer under its ceiling grabber), and
// level 8's camera on its way from the first stage to the second, a few frames in and halfway.
// Nothing is written unless the paths are given (docs/images/ holds the committed ones).
#include "ScreenshotWorld.h"
#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSystem.h"
#include "stage/StageController.h"

#include <cstdio>
#include <string>

using namespace bramble;
using tools::shot;

namespace {

// Loads a level over the boot scene's game state and starts it with a tap on the floor ahead.
StageController* startLevel(World& world, const char* name) {
    world.loadScene(name);
    world.steps(3);
    StageController* stage = GameSession::Instance ? GameSession::Instance->stageController.get() : nullptr;
    if (!stage) {
        std::fprintf(stderr, "track_screenshot: %s did not load: %s\n", name, world.lastLoadError().c_str());
        return nullptr;
    }
    world.runFor(1.0); // the start screen has slid in
    Camera* cam = Camera::main(world);
    world.system<Input>()->tap(
        glm::vec2(cam->worldToScreenPoint(cam->object().position() + glm::vec3(0, -1.6f, 3))));
    world.steps(1);
    return stage;
}

// Software drawing is slow: a frame is drawn only for a picture.
bool picture(World& world, GraphicsSystem& graphics, const char* path) {
    graphics.setDrawing(true);
    world.steps(1);
    bool ok = shot(graphics, path);
    graphics.setDrawing(false);
    return ok;
}

// A tap at the middle of the first breakable of the stage that waits to be shot open.
void shootTheGate(World& world, StageController& stage) {
    for (auto* d :
         stage.stageEnemies[size_t(stage.currentStage)]->getComponentsInChildren<DestructibleObject>()) {
        glm::vec3 lo, hi;
        if (!d->col || !d->col->enabled() || d->destructionTriggered || !d->col->worldBounds(lo, hi))
            continue;
        Camera* cam = Camera::main(world);
        world.system<Input>()->tap(glm::vec2(cam->worldToScreenPoint((lo + hi) * 0.5f)));
        return;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: track_screenshot POINTER.png MOVE_START.png MOVE.png\n");
        return 2;
    }
    tools::PictureWorld pictures(tools::phonePictureOptions());
    if (!pictures.ready() || !pictures.useGameScenes()) return 1;
    World& world = pictures.world;
    GraphicsSystem& graphics = *pictures.graphics;
    graphics.setDrawing(false);
    world.loadScene(0); // the game state, with nothing played yet: pointers and hints show
    world.steps(3);

    if (!startLevel(world, "Level_2")) return 1;
    world.runFor(1.5); // the enemies are on their way, the arrow bobs under the grabber
    if (!picture(world, graphics, argv[1])) return 1;

    StageController* stage = startLevel(world, "Level_8");
    if (!stage) return 1;
    world.runFor(1.0);
    // The first stage cleared: its enemies killed as they come alive, its wall shot open.
    for (int i = 0; i < 60 * 120 && !(stage->moveDolly && stage->dollyLerp > 0.06f); ++i) {
        if (i % 30 == 0) {
            for (auto& h : stage->currentEnemies)
                if (EnemyController* e = h.get(); e && !e->isDead) e->Kill(false, false);
            shootTheGate(world, *stage);
        }
        world.steps(1);
    }
    if (!stage->moveDolly) {
        std::fprintf(stderr, "track_screenshot: level 8's camera did not move on\n");
        return 1;
    }
    if (!picture(world, graphics, argv[2])) return 1;
    while (stage->moveDolly && stage->dollyLerp < 0.5f)
        world.steps(1);
    return picture(world, graphics, argv[3]) ? 0 : 1;
}
