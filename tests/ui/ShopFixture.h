#pragma once
#include "HudFixture.h"
#include "game/StoredValues.h"
#include "ui/ShopManager.h"
#include "ui/ShopSlot.h"

#include <vector>

namespace bramble::testing {

// The stored side of a player's shop: the catalogues' sizes (as the boot scene has them), the
// unlocked lists, the active items and the cash.
struct ShopSetup {
    int cash = 0;
    std::vector<int> vines{1, 0, 0, 0};
    std::vector<int> flowers{1, 0, 0, 0};
    std::vector<int> trees{1, 0, 0, 0, 0};
    int vineID = 0, flowerID = 0, tombTreeID = 0;
    size_t catalogue[3] = {4, 4, 5};
};

inline HudSetup hudFor(const ShopSetup& s) {
    HudSetup h;
    h.levelsPlayed = 3;
    h.cash = s.cash;
    h.progress = [s](GameSession& gs) {
        gs.vineSO.resize(s.catalogue[0]);
        gs.flowerGO.resize(s.catalogue[1]);
        gs.tombGO.resize(s.catalogue[2]);
        gs.unlockedVines = s.vines;
        gs.unlockedFlowers = s.flowers;
        gs.unlockedTrees = s.trees;
        gs.vineID = s.vineID;
        gs.flowerID = s.flowerID;
        gs.tombTreeID = s.tombTreeID;
    };
    return h;
}

// The level interface template with its shop, on a game state holding the setup's progress.
struct ShopRig {
    Hud h;
    ShopManager* shop = nullptr;

    explicit ShopRig(const ShopSetup& s = ShopSetup()) : h(hudFor(s)) { shop = h.ui->shopMng.get(); }

    GameSession& gs() { return h.gs(); }
    LogCapture& log() { return h.rig.headless().log(); }
    MemoryStore& store() { return h.rig.headless().store(); }
    void run(double s) { h.run(s); }

    std::vector<Handle<ShopSlot>>& slots(int tab) {
        return tab == 0 ? shop->slotsLeaves : tab == 1 ? shop->slotFlowers : shop->slotTrees;
    }
    ShopSlot& slot(int tab, int i) { return *slots(tab)[size_t(i)]; }
    // Opens the shop as the start screen's button does and lets the fades end.
    void open() {
        h.ui->GoShopping();
        run(0.2);
    }
    bool shown(const Handle<SceneObject>& o) const { return o->activeSelf(); }
    bool visible(ShopSlot& s) const { return s.object().activeInHierarchy(); }
    bool cashButtonOn() const { return shop->getRandomCash->enabled(); }
    bool pickButtonsShown() const {
        return shop->getRandomCash->object().parent()->activeSelf() &&
               shop->getRandomAD->object().parent()->activeSelf();
    }
    std::vector<int> stored(const char* key) { return StoredValues::readIntArray(store(), key); }
};

} // namespace bramble::testing
