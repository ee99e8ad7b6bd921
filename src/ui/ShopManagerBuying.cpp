// The shop's buying: the random pick (for cash or for a rewarded advertisement) with its roll, and
// the direct purchase.
#include "ads/ADController.h"
#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "ui/InterfaceSwitches.h"
#include "ui/RewardCard.h"
#include "ui/ShopManager.h"
#include "ui/ShopSlot.h"
#include "ui/UI_Manager.h"

#include <string>

namespace bramble {

namespace {
constexpr int kRollSteps = 15;                // slots lit one after another by a pick
constexpr float kFirstRollStepSeconds = 0.1f; // each step a little longer than the one before
constexpr float kRollStepGrowthSeconds = 0.02f;
constexpr float kPriceCountSeconds = 0.5f; // the cash counter counting the price away
} // namespace

// ---- The random pick ----

void ShopManager::RandomSelectAD() {
    startRoutine(PickForAd());
}

Routine ShopManager::PickForAd() {
    // 1. The rewarded advertisement.
    bool ready = rewardedReady();
    if (GameSession* gs = session())
        gs->video_ads_available_void("video_ads_started", "rewarded", "get_item_in_store",
                                     ready ? "success" : "not_available", ready);
    ADController* ads = ADController::Instance.get();
    if (!ads || co_await ads->show(ads->BonusAD) != AdShowResult::Rewarded) co_return;

    // 2. Paid: a free pick in the open tab.
    if (pickCandidates(shopTypeID).empty()) {
        Log::warning("A reward came with nothing left to pick in the open tab; nothing granted");
        co_return;
    }
    RandomSelect(true);
    Log::info("Reward granted: a free shop pick");
}

void ShopManager::RandomSelect(bool free) {
    // A reward that pays out during a roll waits for it, so two rolls never share the slots.
    if (rolling_) {
        waitingPicks_.push_back(free);
        return;
    }
    startRoutine(SelectSequence(free));
}

Routine ShopManager::SelectSequence(bool isFree) {
    for (;;) {
        co_await RollAndBuy(isFree);
        if (waitingPicks_.empty()) co_return;
        isFree = waitingPicks_.front();
        waitingPicks_.erase(waitingPicks_.begin());
    }
}

Routine ShopManager::RollAndBuy(bool isFree) {
    // 1. The candidates: the open tab's locked items, bonus items aside. The roll keeps this tab to
    //    its end, whatever is opened meanwhile.
    const int tab = shopTypeID;
    std::vector<Handle<ShopSlot>> candidates = pickCandidates(tab);
    if (candidates.empty()) co_return;

    // 2. The price, unless the pick is free. A tap that races the button's refresh (or a call from
    //    code) must not buy on credit.
    GameSession* gs = session();
    if (!isFree) {
        if (!gs || gs->cash < randomCost) {
            BuyButtonUpdate();
            co_return;
        }
        if (UI_Manager* m = ui())
            m->UpdateCash(-randomCost, kPriceCountSeconds, false);
        else
            gs->AddCash(-randomCost);
        BuyButtonUpdate();
        unboughtPrice_ = randomCost;
    }
    rolling_ = true;
    rollTab_ = tab;
    show(inputBlocker, true);
    DeselectAll();

    // 3. The roll: slots lit at random, never the same twice running, each step a little slower.
    Handle<ShopSlot> lit;
    rollHistory_.clear();
    if (candidates.size() == 1) {
        lit = candidates[0];
    } else {
        float interval = kFirstRollStepSeconds;
        Random& random = world().random();
        for (int step = 0; step < kRollSteps; ++step) {
            Handle<ShopSlot> next;
            do {
                next = candidates[size_t(random.rangeExclusive(0, int(candidates.size())))];
            } while (next == lit);
            lit = next;
            if (ShopSlot* s = lit.get()) {
                s->RandomSelect();
                rollHistory_.push_back(s->slotID);
            }
            co_await waitSeconds(interval);
            interval += kRollStepGrowthSeconds;
        }
    }

    // 4. The last one lit is bought, in the roll's tab: the unlock and the use that follows go there.
    if (ShopSlot* s = lit.get()) {
        if (shopTypeID != tab) SelectTab(tab);
        SelectItem(*s);
        unboughtPrice_ = 0; // RandomBuy's save stores the price paid and the item together
        RandomBuy(*s);
        Log::info("Purchase");
        ConfirmUnlocked(tab, s->slotID);
    }
    show(inputBlocker, false);
    unboughtPrice_ = 0;
    rolling_ = false;
}

void ShopManager::RandomBuy(ShopSlot& shopItem) {
    shopItem.Purchase();
    ShowUse();
    fitUnlockedLists();
    ShopSlot* chosen = selectedItem.get();
    if (!chosen) chosen = &shopItem;
    if (GameSession* gs = session()) gs->Unlock(shopTypeID, chosen->slotID);
    saveGame();
    updatePickButtons(); // the tab's last item gone, nothing is left to pick
}

void ShopManager::ConfirmUnlocked(int tab, int id, const std::string& pictureName) {
    RewardCard* card = rewardCard.get();
    if (!card) return;
    ShopSlot* slot = slotAt(tab, id);
    std::string picture = pictureName;
    if (picture.empty() && slot)
        if (Image* p = slot->picture.get()) picture = p->picture;
    const int* active = progressOf(tab).active;
    bool inUse = active && *active == id;
    card->Show(itemName(tab, id) + " unlocked" + (inUse ? " \u2014 now in use" : ""), picture);
}

std::string ShopManager::itemName(int tab, int id) {
    ShopSlot* slot = slotAt(tab, id);
    if (slot && !slot->itemName.empty()) return slot->itemName;
    static const char* kinds[kTabs] = {"A new vine style", "A new flower", "A new tree"};
    return tab >= 0 && tab < kTabs ? kinds[tab] : "A new item";
}

// ---- Direct purchase (no flow opens it) ----

void ShopManager::SwitchToBuy(ShopSlot& item) {
    show(buy, true);
    if (TextLabel* t = costText.get()) t->setText(std::to_string(item.cost));
    GameSession* gs = session();
    bool affordable = gs && gs->cash >= item.cost;
    show(priceTint, !affordable);
    setButtonOn(buyButton, affordable);
    HideUse();
}

void ShopManager::Buy() {
    ShopSlot* chosen = selectedItem.get();
    GameSession* gs = session();
    if (!chosen || chosen->isPurchased || !gs || gs->cash < chosen->cost) return;
    if (UI_Manager* m = ui())
        m->UpdateCash(-chosen->cost, kPriceCountSeconds, false);
    else
        gs->AddCash(-chosen->cost);
    RandomBuy(*chosen);
}

} // namespace bramble
