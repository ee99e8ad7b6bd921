// Writes pictures of the level interface over a small stage, drawn offscreen:
//   hud_screenshot START.png BOARD.png [WxH [TOP,RIGHT,BOTTOM,LEFT]]
// (docs/images/start-screen.png and score-board.png are these at the default 720x1280; a size and
// safe-area insets in pixels draw a phone's shape, its notch and home bar)
#include "ScreenshotWorld.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/MemoryStore.h"
#include "platform/tween/Animator.h"
#include "ui/UI_Manager.h"

#include "ScreenshotStage.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace bramble;
using bramble::tools::buildStage;

namespace {

// Stands in for the stage controller, which starts the level end.
struct LevelEndRunner : Component {};

} // namespace

int main(int argc, char** argv) {
    int width = 720, height = 1280;
    EdgeInsets insets;
    bool shape = argc < 4 || std::sscanf(argv[3], "%dx%d", &width, &height) == 2;
    bool notch = argc < 5 || std::sscanf(argv[4], "%f,%f,%f,%f", &insets.top, &insets.right, &insets.bottom,
                                         &insets.left) == 4;
    if (argc < 3 || argc > 5 || !shape || !notch || width < 1 || height < 1) {
        std::fprintf(stderr, "usage: hud_screenshot START.png BOARD.png [WxH [TOP,RIGHT,BOTTOM,LEFT]]\n");
        return 2;
    }
    std::string startPath = argv[1];
    std::string boardPath = argv[2];

    PlatformOptions options = tools::pictureOptions(width, height);
    options.safeInsets = insets;
    options.physics = false;
    tools::PictureWorld pictures(options);
    if (!pictures.ready()) return 1;
    World& world = pictures.world;
    GraphicsSystem* graphics = pictures.graphics;
    AssetDatabase* db = pictures.db;

    // The game state of a player on the third level, halfway to a bonus plant.
    world.openScene("Boot", [](Scene& s, std::string&) {
        SceneObject* game = s.createObject("Game");
        auto* gs = game->addComponent<GameSession>();
        gs->testMode = true; // nothing read from the store, no level loaded by itself
        gs->cash = 1250;
        game->addComponent<LevelManager>();
        return true;
    });
    world.step();
    LevelManager::Instance->levelsPlayed = 2;
    GameSession::Instance->bonusProgress = 0.58f; // the first start set it to 1
    GameSession::Instance->testMode = false;      // the interface writes the level texts

    std::string error;
    TemplateRef ui = db->loadTemplate("LevelUI", error);
    if (!ui) {
        std::fprintf(stderr, "hud_screenshot: %s\n", error.c_str());
        return 1;
    }
    LevelEndRunner* runner = nullptr;
    world.openScene("Level_3", [&](Scene& s, std::string&) {
        buildStage(s);
        SceneObject* root = ui->build(s, nullptr);
        auto plant = std::make_shared<BonusPlaneScriptableObject>();
        plant->plantType = PlantType::Tree;
        plant->ID = 5;
        plant->sprite = "plant_bloom";
        root->getComponent<UI_Manager>()->FoliageBonusSO.push_back(plant);
        runner = s.createObject("Stage")->addComponent<LevelEndRunner>();
        return true;
    });
    world.runFor(1.2); // the counter's fade-in and the slides
    if (!graphics->screenshot(startPath)) {
        std::fprintf(stderr, "hud_screenshot: could not write %s\n", startPath.c_str());
        return 1;
    }
    std::printf("wrote %s\n", startPath.c_str());

    UI_Manager* manager = GameSession::Instance->uiManager.get();
    manager->HideStartButtons(true); // the first shot
    world.runFor(1.5);
    runner->startRoutine(manager->LevelClearUI());
    world.runFor(6.2); // everything of the level end has settled
    if (!graphics->screenshot(boardPath)) {
        std::fprintf(stderr, "hud_screenshot: could not write %s\n", boardPath.c_str());
        return 1;
    }
    std::printf("wrote %s\n", boardPath.c_str());
    return 0;
}
