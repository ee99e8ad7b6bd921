// Writes pictures of the objects level's breakables, drawn offscreen (run from the repository root):
//   breakables_screenshot [folder]   (default docs/images)
// door-intact.png, door-breaking.png, barrel-blast.png and coinbox-paying.png. The camera is put at
// the level's stops by hand and the objects are set off directly, as a seed would.
#include "enemies/DestructibleObject.h"
#include "enemies/ExplosiveBarrel.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/VineScriptableObj.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/DollyCart.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/services/MemoryStore.h"
#include "ui/UI_Manager.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace bramble;

namespace {

bool shot(GraphicsSystem& g, const std::string& path) {
    if (!g.screenshot(path)) {
        std::fprintf(stderr, "breakables_screenshot: could not write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

DestructibleObject* breakable(World& world, const std::string& name) {
    for (auto* d : world.findComponents<DestructibleObject>(true))
        if (d->object().name == name) return d;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "docs/images";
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
        std::fprintf(stderr, "breakables_screenshot: no graphics context\n");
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
    world.loadScene("ObjectsLevel");
    world.steps(2);
    auto* cart = world.findComponent<DollyCart>();
    auto* barrel = world.findComponent<ExplosiveBarrel>();
    DestructibleObject* crate = breakable(world, "CoinCrate");
    DestructibleObject* door = breakable(world, "Door");
    if (!cart || !barrel || !crate || !door) {
        std::fprintf(stderr, "breakables_screenshot: the objects level did not load: %s\n",
                     world.lastLoadError().c_str());
        return 1;
    }
    // As after the first tap: the start screen and the level tab slide away.
    if (UI_Manager* ui = GameSession::Instance->uiManager.get()) ui->HideStartButtons(false);
    world.runFor(1.0);

    // Stage 0: the crate breaks and its coin box pays; then the barrel goes off by the enemies.
    crate->Destruction();
    world.runFor(2.85); // open 1 s after the seed, paying 1 s later, the coins on their way
    if (!shot(*graphics, dir + "/coinbox-paying.png")) return 1;
    world.runFor(1.3);
    barrel->Explode();
    world.runFor(0.2);
    if (!shot(*graphics, dir + "/barrel-blast.png")) return 1;

    // Stage 1: the door, waiting, then switched on and broken.
    cart->pathPosition = 3;
    world.runFor(0.5);
    if (!shot(*graphics, dir + "/door-intact.png")) return 1;
    door->setEnabled(true);
    world.runFor(0.5);
    door->Destruction();
    world.runFor(1.35);
    return shot(*graphics, dir + "/door-breaking.png") ? 0 : 1;
}
