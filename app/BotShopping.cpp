#include "BotShopping.h"

#include "game/GameSession.h"
#include "platform/core/World.h"
#include "ui/ShopManager.h"
#include "ui/ShopSlot.h"
#include "ui/UI_Manager.h"

#include <algorithm>
#include <cstdio>

namespace bramble {

namespace {

// The first tab, from the open one on, that still has an item a pick can buy.
int tabWithAPick(ShopManager& shop) {
    for (int k = 0; k < 3; ++k) {
        int tab = (shop.shopTypeID + k) % 3;
        if (!shop.pickCandidates(tab).empty()) return tab;
    }
    return -1;
}

// Items still to be won, over every tab.
int itemsLeft(ShopManager& shop) {
    size_t left = 0;
    for (int tab = 0; tab < 3; ++tab)
        left += shop.pickCandidates(tab).size();
    return int(left);
}

} // namespace

bool BotShopping::step(double now, double lastCardAt, double& nextTapAt) {
    if (step_ == Step::Idle) return false;
    auto* session = GameSession::Instance.get();
    UI_Manager* ui = session ? session->uiManager.get() : nullptr;
    ShopManager* shop = ui ? ui->shopMng.get() : nullptr;
    double real = world_.time().realTime();
    auto next = [&](Step step, double wait) {
        step_ = step;
        since_ = now;
        nextTapAt = now + wait;
        return true;
    };
    auto press = [&](const std::string& action, Step step, double wait) {
        auto p = touch_.buttonFor(action);
        if (p) touch_.tap(*p);
        return p ? next(step, wait) : false;
    };
    // A step that finds nothing to press for this long gives up and leaves the shop.
    bool stuck = now - since_ > 6;
    if (!shop || !session) {
        step_ = Step::Idle;
        return false;
    }
    bool cashPick = session->cash >= shop->randomCost;
    switch (step_) {
    case Step::Idle:
        return false;
    case Step::Open:
        adPickTried_ = false;
        if ((!cashPick && !shop->rewardedReady()) || tabWithAPick(*shop) < 0 || stuck) {
            step_ = Step::Idle; // nothing to buy, or no shop button on this screen
            return false;
        }
        press("GoShopping", Step::Pick, 0.6);
        return true;
    case Step::Pick: {
        int tab = tabWithAPick(*shop);
        if (tab >= 0 && tab != shop->shopTypeID) {
            if (!press("SelectTab" + std::to_string(tab), Step::Pick, 0.5) && stuck) next(Step::Close, 0);
            return true;
        }
        if (tab < 0) return next(Step::Close, 0);
        // The free pick first, once a visit: its button comes on a moment after the shop opens.
        if (!adPickTried_ && press("RandomSelectAD", Step::AdPick, 0.5)) {
            adPickTried_ = true;
            adAskedAt_ = real;
            itemsAtAdPick_ = itemsLeft(*shop);
            note_("shop ad pick");
            return true;
        }
        bool adComing = !adPickTried_ && shop->rewardedReady() && now - since_ < 1;
        if (adComing) return true;
        if (!cashPick || (!press("RandomSelectCash", Step::Roll, 0.5) && stuck)) next(Step::Close, 0);
        return true;
    }
    case Step::AdPick:
        // The card comes and goes (the ads part closes it); its reward starts the roll. One that
        // never pays leaves the shop's buttons back: the cash pick, if the cash is there, or out.
        // (The last item of a tab is won at once, with no roll to see.)
        if (shop->rolling() || itemsLeft(*shop) < itemsAtAdPick_) {
            adPickPaid_ = true;
            return next(Step::Roll, 0);
        }
        if (real - std::max(adAskedAt_, lastCardAt) > 2) {
            note_("shop ad pick paid nothing");
            next(Step::Pick, 0.5);
        }
        return true;
    case Step::Roll: {
        if (shop->rolling()) return true;
        ShopSlot* bought = shop->selectedItem.get();
        int tab = shop->shopTypeID;
        if (press("Use", Step::Close, 0.8)) {
            if (bought)
                std::printf("shop: %s tab %d item %d and put it to use, cash %d\n",
                            adPickPaid_ ? "won from an advertisement" : "bought", tab, bought->slotID,
                            session->cash);
            std::fflush(stdout);
            adPickPaid_ = false;
        } else if (stuck) {
            next(Step::Close, 0);
        }
        return true;
    }
    case Step::Close:
        if (!press("DeactivateShop", Step::Idle, 0.8) && stuck) step_ = Step::Idle;
        return true;
    }
    return false;
}

} // namespace bramble
