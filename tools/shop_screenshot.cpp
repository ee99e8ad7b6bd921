// Writes pictures of the shop over a small stage, drawn offscreen, into a folder:
//   shop_screenshot DIR     (docs/images holds the committed ones)
// shop-vines.png, shop-flowers.png, shop-trees.png (each tab), shop-roll.png (a pick rolling),
// shop-in-use.png (the bought item put to use, under the card that confirmed it) and reward-card.png
// (the card after a bonus plant at a level's start).
#include "ScreenshotWorld.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/services/MemoryStore.h"
#include "ui/ShopManager.h"
#include "ui/ShopSlot.h"
#include "ui/UI_Manager.h"

#include "ScreenshotStage.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace bramble;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shop_screenshot DIR\n");
        return 2;
    }
    std::string dir = argv[1];

    PlatformOptions options = tools::pictureOptions(720, 1280);
    options.physics = false;
    tools::PictureWorld pictures(options);
    if (!pictures.ready()) return 1;
    World& world = pictures.world;
    GraphicsSystem* graphics = pictures.graphics;
    AssetDatabase* db = pictures.db;

    // A player some levels in: two vine styles and two flowers bought, a tomb tree won.
    world.openScene("Boot", [](Scene& s, std::string&) {
        SceneObject* game = s.createObject("Game");
        auto* gs = game->addComponent<GameSession>();
        gs->testMode = true;
        gs->cash = 1250;
        gs->vineSO.resize(4);
        gs->flowerGO.resize(4);
        gs->tombGO.resize(5);
        gs->unlockedVines = {1, 1, 0, 0};
        gs->unlockedFlowers = {1, 0, 1, 0};
        gs->unlockedTrees = {1, 0, 0, 1, 0};
        gs->vineID = 1;
        gs->flowerID = 2;
        game->addComponent<LevelManager>();
        return true;
    });
    world.step();
    LevelManager::Instance->levelsPlayed = 4;

    std::string error;
    TemplateRef ui = db->loadTemplate("LevelUI", error);
    if (!ui) {
        std::fprintf(stderr, "shop_screenshot: %s\n", error.c_str());
        return 1;
    }
    world.openScene("Level_5", [&](Scene& s, std::string&) {
        tools::buildStage(s);
        ui->build(s, nullptr);
        return true;
    });
    world.runFor(1.2);
    UI_Manager* manager = GameSession::Instance->uiManager.get();
    ShopManager* shop = manager ? manager->shopMng.get() : nullptr;
    if (!shop) {
        std::fprintf(stderr, "shop_screenshot: the interface has no shop\n");
        return 1;
    }
    bool ok = true;
    auto shot = [&](const char* name) {
        std::string path = dir + "/" + name;
        if (graphics->screenshot(path))
            std::printf("wrote %s\n", path.c_str());
        else
            ok = false;
    };

    manager->GoShopping();
    world.runFor(0.6);
    shop->SelectItem(*shop->slotsLeaves[1]); // a bought style: the use control shows
    world.runFor(0.5);
    shot("shop-vines.png");
    shop->SelectTab(1);
    world.runFor(0.4);
    shot("shop-flowers.png");
    shop->SelectTab(2);
    world.runFor(0.4);
    shot("shop-trees.png");

    shop->SelectTab(0);
    world.runFor(0.4);
    shop->RandomSelect(false);
    world.runFor(1.25);
    shot("shop-roll.png");
    world.runFor(3.0);
    shop->Use();
    world.runFor(0.6);
    shot("shop-in-use.png");

    // A bonus plant won at a level's start: the shop closed, the start screen hidden by the offer.
    shop->DeactivateShop();
    world.runFor(0.5);
    manager->HideStartButtons(false);
    GameSession& gs = *GameSession::Instance;
    const auto& plant = manager->FoliageBonusSO.front();
    gs.tombTreeID = plant->ID;
    gs.unlockedTrees[size_t(plant->ID)] = 1;
    shop->GetData();
    shop->ConfirmUnlocked(2, plant->ID, plant->sprite);
    world.runFor(0.8);
    shot("reward-card.png");
    return ok ? 0 : 1;
}
