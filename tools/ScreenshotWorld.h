#pragma once
// What every picture tool starts from: a world on simulated time (60 frames a second) with an
// in-memory store, the engine and the game's classes, drawn offscreen.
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

#include <cerrno> // program_invocation_short_name: the tool's name in its messages
#include <cstdio>
#include <memory>
#include <string>

namespace bramble::tools {

// A picture of width × height pixels, drawn offscreen.
inline PlatformOptions pictureOptions(int width, int height) {
    PlatformOptions options;
    options.graphics = true;
    options.headless = true;
    options.width = width;
    options.height = height;
    return options;
}

// A phone's shape, 9 : 19.5.
inline PlatformOptions phonePictureOptions() {
    return pictureOptions(540, 1170);
}

struct PictureWorld {
    World world{std::make_unique<SimulatedClock>(1.0 / 60.0)};
    GraphicsSystem* graphics = nullptr;
    AssetDatabase* db = nullptr;

    explicit PictureWorld(const PlatformOptions& options) {
        world.setService<KeyValueStore>(std::make_shared<MemoryStore>());
        installPlatform(world, options);
        registerGameTypes(TypeRegistry::global());
        graphics = world.system<GraphicsSystem>();
        db = world.service<AssetDatabase>();
    }

    // The game's own scene list, for pictures of the real levels; false, saying why, if unreadable.
    bool useGameScenes() {
        auto error = world.sceneRegistry().loadList(db->assetDir() + "/scenes/scenes.json");
        if (error) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, error->c_str());
        return !error;
    }

    // The boot scene, which opens the saved level (level 1 in a fresh store), once its opening slow
    // motion has run out; the level's stage controller, or null, saying why.
    StageController* openSavedLevel() {
        world.loadScene(0);
        world.steps(3);
        world.runFor(1.5);
        StageController* stage =
            GameSession::Instance ? GameSession::Instance->stageController.get() : nullptr;
        if (!stage)
            std::fprintf(stderr, "%s: level 1 did not load: %s\n", program_invocation_short_name,
                         world.lastLoadError().c_str());
        return stage;
    }

    // False, saying why, when there is nothing to draw with.
    bool ready() const {
        if (graphics && graphics->context() && db) return true;
        std::fprintf(stderr, "%s: no graphics context%s\n", program_invocation_short_name,
                     graphics ? (": " + graphics->error()).c_str() : "");
        return false;
    }
};

inline bool shot(GraphicsSystem& g, const std::string& path) {
    if (!g.screenshot(path)) {
        std::fprintf(stderr, "%s: could not write %s\n", program_invocation_short_name, path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// The game state a level scene needs, in test mode (nothing read from the store, no level loaded by
// itself), with the first vine style, flower and tomb tree.
inline void openStarterBoot(World& world, AssetDatabase& db) {
    world.openScene("Boot", [&db](Scene& s, std::string&) {
        auto* gs = s.createObject("Game")->addComponent<GameSession>();
        gs->testMode = true;
        gs->vineSO = {db.asset<VineScriptableObj>("Vine_Green")};
        gs->flowerGO = {db.templateByName("Flower_Daisy")};
        gs->tombGO = {db.templateByName("Tomb_Oak")};
        return true;
    });
    world.step();
}

// The start screen's tap, on the floor ahead of the camera, that starts the level.
inline void tapToStart(World& world) {
    Camera* cam = Camera::main(world);
    world.system<Input>()->tap(
        glm::vec2(cam->worldToScreenPoint(cam->object().position() + glm::vec3(0, -1.2f, 4))));
}

// A tap on the first living enemy of the current stage.
inline void shootAnEnemy(World& world, StageController& stage) {
    for (auto& h : stage.currentEnemies)
        if (EnemyController* e = h.get(); e && !e->isDead && e->vineGrabRB) {
            Camera* cam = Camera::main(world);
            world.system<Input>()->tap(
                glm::vec2(cam->worldToScreenPoint(e->vineGrabRB->object().position())));
            return;
        }
}

} // namespace bramble::tools
