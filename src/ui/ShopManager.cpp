#include "ui/ShopManager.h"

#include "ads/ADController.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdNetwork.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTweens.h"
#include "shooting/ProjectileShooter.h"
#include "ui/InterfaceSwitches.h"
#include "ui/RewardCard.h"
#include "ui/ShopSlot.h"
#include "ui/UI_Manager.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace bramble {

namespace {

constexpr double kADReadyCheckSeconds = 0.2; // how often the ad pick's button follows the unit
constexpr float kFadeSeconds = 0.15f;        // the canvases and the use control, in and out
constexpr float kSelectedFadeSeconds = 0.3f; // the use control for a bought item selected
constexpr float kTabRaise = 15;              // how far the open tab stands above the others
constexpr float kTabRaiseSeconds = 0.2f, kTabLowerSeconds = 0.1f;
constexpr float kUsePopScale = 1.2f; // the use control swells as it goes
constexpr float kUsePopSeconds = 0.2f;

// A float as its shortest decimal form, the way the log shows designer values.
std::string shortFloat(float v) {
    char buf[32];
    // to_chars ignores the locale and writes no terminating zero, so the string is built from the
    // range it filled: 12.5f gives "12.5".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

UiRect* rectOf(const Handle<Button>& b) {
    Button* button = b.get();
    return button ? button->object().getComponent<UiRect>() : nullptr;
}

} // namespace

void ShopManager::declareSettings(Settings<ShopManager>& s) {
    s.add("slotsLeaves", &ShopManager::slotsLeaves)
        .add("slotFlowers", &ShopManager::slotFlowers)
        .add("slotTrees", &ShopManager::slotTrees)
        .add("itemCanv", &ShopManager::itemCanv)
        .add("buttonCanv", &ShopManager::buttonCanv)
        .add("use", &ShopManager::use)
        .add("buy", &ShopManager::buy)
        .add("costText", &ShopManager::costText)
        .add("priceTint", &ShopManager::priceTint)
        .add("buyButton", &ShopManager::buyButton)
        .add("inputBlocker", &ShopManager::inputBlocker)
        .add("tabs", &ShopManager::tabs)
        .add("tabItems", &ShopManager::tabItems)
        .add("padBorder", &ShopManager::padBorder)
        .add("randomCost", &ShopManager::randomCost)
        .add("getRandomCash", &ShopManager::getRandomCash)
        .add("randomCashTint", &ShopManager::randomCashTint)
        .add("getRandomAD", &ShopManager::getRandomAD)
        .add("randomADTint", &ShopManager::randomADTint)
        .add("rewardCard", &ShopManager::rewardCard)
        .add("pickHint", &ShopManager::pickHint);
}

// ---- Creation and start ----

void ShopManager::onCreate() {
    // What the shop's controls call by name.
    for (int id = 0; id < kTabs; ++id)
        bindAction(handle(), "SelectTab" + std::to_string(id), [this, id] { SelectTab(id); });
    bindAction(handle(), "RandomSelectCash", [this] { RandomSelect(false); });
    bindAction(handle(), "RandomSelectAD", [this] { RandomSelectAD(); });
    bindAction(handle(), "Use", [this] { Use(); });
    bindAction(handle(), "DeactivateShop", [this] { DeactivateShop(); });
    bindAction(handle(), "Buy", [this] { Buy(); });
}

void ShopManager::onStart() {
    if (GameSession* gs = GameSession::Instance.get()) gameSession = gs->handle<GameSession>();
    GetData();
    reportStoredProgressThatDoesNotFit();
    UiRect* first = tabs.empty() ? nullptr : rectOf(tabs[0]);
    // The first tab's height serves as the resting height of them all. SelectTab raises the open
    // tab 15 above it and lowers the previous one back to it, so reading it from a raised tab
    // would shift the whole row.
    defaultTabHeight = first ? first->anchoredPosition.y : 0;
    Log::info("Tab height: " + shortFloat(defaultTabHeight) + " || " +
              shortFloat(first ? first->anchoredPosition.y : 0));
    startRoutine(ADReadyCheck());
}

Routine ShopManager::ADReadyCheck() {
    for (;;) {
        Button* b = getRandomAD.get();
        bool ready = rewardedReady();
        if (b && b->enabled() && !ready) {
            b->setEnabled(false);
            show(randomADTint, true);
        } else if (b && !b->enabled() && ready) {
            b->setEnabled(true);
            show(randomADTint, false);
        }
        co_await waitSeconds(kADReadyCheckSeconds);
    }
}

bool ShopManager::rewardedReady() const {
    // Until the ads are wired in there is no network: the pick then simply reads "not ready".
    const AdNetwork* network = world().service<AdNetwork>();
    const ADController* ads = ADController::Instance.get();
    return network && ads && network->isReady(ads->BonusAD);
}

void ShopManager::GetData() {
    for (int id = 0; id < kTabs; ++id) {
        auto& slots = *tabSlots(id);
        const std::vector<int>* unlocked = progressOf(id).unlocked;
        if (!unlocked) continue;
        for (size_t i = 0; i < slots.size() && i < unlocked->size(); ++i) {
            ShopSlot* s = slots[i].get();
            if (!s || (*unlocked)[i] != 1) continue;
            s->isPurchased = true;
            // A bonus item hid itself while locked; won since, it shows again.
            if (s->isBonus && !s->object().activeSelf()) s->object().setActive(true);
        }
    }
}

void ShopManager::BuyButtonUpdate() {
    GameSession* gs = session();
    // No session counts as no money. Cash equal to the price is enough: 500 pays for a pick at
    // 500, while 499 turns the button off and the tint on.
    bool affordable = gs && gs->cash >= randomCost;
    setButtonOn(getRandomCash, affordable);
    show(randomCashTint, !affordable);
}

// ---- Opening, closing, tabs ----

void ShopManager::ActivateShop() {
    if (UI_Manager* m = ui()) m->HideStartButtons(false);
    // A quick reopen: the closing fades must not hide the shop again when they end.
    if (TweenSystem* tw = tweens()) {
        tw->stop(itemFade_);
        tw->stop(buttonFade_);
    }
    BuyButtonUpdate();
    // A roll that runs on (a reward paid while the shop was closed) shows in its own tab.
    SelectTab(rolling_ ? rollTab_ : 0);
    for (int id = 0; id < kTabs; ++id) {
        auto& slots = *tabSlots(id);
        const int* stored = progressOf(id).active;
        int active = stored ? *stored : 0;
        // Stored progress may name an item this shop has no slot for: item 0 shows as in use.
        if (active < 0 || active >= int(slots.size())) active = 0;
        if (!slots.empty())
            if (ShopSlot* s = slots[size_t(active)].get()) s->isUsed = true;
    }
    if (FadeGroup* g = itemCanv.get()) g->object().setActive(true);
    if (FadeGroup* g = buttonCanv.get()) g->object().setActive(true);
    fade(itemCanv, 1, kFadeSeconds, itemFade_, false);
    fade(buttonCanv, 1, kFadeSeconds, buttonFade_, false);
}

void ShopManager::DeactivateShop() {
    if (UI_Manager* m = ui()) m->ShowStartButtons();
    selectedItem.reset();
    DeselectAll();
    UncheckAll(true);
    fade(buttonCanv, 0, kFadeSeconds, buttonFade_, false);
    fade(itemCanv, 0, kFadeSeconds, itemFade_, true);
}

void ShopManager::DisableCanvases() {
    if (FadeGroup* g = itemCanv.get()) g->object().setActive(false);
    if (FadeGroup* g = buttonCanv.get()) g->object().setActive(false);
}

void ShopManager::SelectTab(int id) {
    TweenSystem* tw = tweens();
    SceneObject* border = padBorder.get();
    auto moveTab = [&](Button& tab, float y, float duration) {
        UiRect* r = tab.object().getComponent<UiRect>();
        if (!r) return;
        if (tw)
            tweenAnchoredPosition(*tw, *r, {r->anchoredPosition.x, y}, duration);
        else
            r->anchoredPosition.y = y;
    };
    if (Button* open = currentTab.get()) {
        moveTab(*open, defaultTabHeight, kTabLowerSeconds);
        open->setEnabled(true);
        if (border) open->object().setSiblingIndex(border->siblingIndex());
        auto at = std::find(tabs.begin(), tabs.end(), currentTab);
        if (at != tabs.end() && size_t(at - tabs.begin()) < tabItems.size())
            show(tabItems[size_t(at - tabs.begin())], false);
    }
    currentTab = id >= 0 && size_t(id) < tabs.size() ? tabs[size_t(id)] : Handle<Button>();
    if (Button* open = currentTab.get()) {
        moveTab(*open, defaultTabHeight + kTabRaise, kTabRaiseSeconds);
        open->setEnabled(false); // the open tab can't be tapped
        // Before the border it goes just after it (drawn over it), after it just before.
        if (border) open->object().setSiblingIndex(border->siblingIndex());
    }
    shopTypeID = id;
    DeselectAll();
    HideUse();
    if (id >= 0 && size_t(id) < tabItems.size()) show(tabItems[size_t(id)], true);
    updatePickButtons();
}

std::vector<Handle<ShopSlot>> ShopManager::pickCandidates(int id) {
    std::vector<Handle<ShopSlot>> candidates;
    if (auto* slots = tabSlots(id))
        for (auto& h : *slots)
            if (ShopSlot* s = h.get(); s && !s->isPurchased && !s->isBonus) candidates.push_back(h);
    return candidates;
}

void ShopManager::updatePickButtons() {
    bool canPick = !pickCandidates(shopTypeID).empty();
    showParent(getRandomCash, canPick);
    showParent(getRandomAD, canPick);
    // In the buttons' place, why there are none: the rest come as bonus plants, or all are won.
    TextLabel* hint = pickHint.get();
    if (!hint) return;
    hint->object().setActive(!canPick);
    bool bonusLeft = false;
    if (auto* slots = tabSlots(shopTypeID))
        for (auto& h : *slots)
            if (ShopSlot* s = h.get(); s && s->isBonus && !s->isPurchased) bonusLeft = true;
    hint->setText(bonusLeft ? "More come as bonus plants" : "All collected!");
}

void ShopManager::SelectItem(ShopSlot& slot) {
    if (selectedItem.get() == &slot) return;
    DeselectAll();
    selectedItem = slot.handle<ShopSlot>();
    slot.Select();
    if (!slot.isPurchased) {
        HideUse();
        return;
    }
    ShowUse();
    if (FadeGroup* g = buttonCanv.get(); g && g->alpha != 1)
        fade(buttonCanv, 1, kSelectedFadeSeconds, buttonFade_, false);
}

void ShopManager::ShowUse() {
    show(use, true);
    fade(buttonCanv, 1, kFadeSeconds, buttonFade_, false);
}

void ShopManager::HideUse() {
    show(use, false);
}

void ShopManager::DeselectAll() {
    selectedItem.reset();
    for (int id = 0; id < kTabs; ++id)
        for (auto& h : *tabSlots(id))
            if (ShopSlot* s = h.get()) s->Deselect();
}

void ShopManager::UncheckAll(bool everything) {
    for (int id = 0; id < kTabs; ++id) {
        if (!everything && id != shopTypeID) continue;
        for (auto& h : *tabSlots(id))
            if (ShopSlot* s = h.get()) s->Uncheck();
    }
}

// ---- Putting an item to use ----

void ShopManager::Use() {
    ShopSlot* chosen = selectedItem.get();
    // A second tap while the control shrinks away, or a locked slot: nothing to put to use.
    if (!chosen || !chosen->isPurchased) return;
    startRoutine(PopAndHideUse());
    fade(buttonCanv, 0, kUsePopSeconds, buttonFade_, false);
    if (int* active = progressOf(shopTypeID).active) *active = chosen->slotID;
    fitUnlockedLists();
    saveGame();
    if (GameSession* gs = session())
        if (ProjectileShooter* shooter = gs->shooter.get()) shooter->UpdatePlants();
    UncheckAll(false);
    chosen->Check();
    DeselectAll();
}

Routine ShopManager::PopAndHideUse() {
    SceneObject* u = use.get();
    if (!u) co_return;
    glm::vec3 scale = u->localScale();
    // 1. The control swells (its tween gone, it stays).
    if (TweenSystem* tw = tweens()) {
        Tween& swell = tw->scale(*u, kUsePopScale, kUsePopSeconds);
        if (co_await swell == TweenEnd::Stopped) co_return;
    }
    // 2. Then it goes, back at its own size for the next time it shows.
    TurnOffUse(scale);
}

void ShopManager::TurnOffUse(glm::vec3 scale) {
    if (SceneObject* u = use.get()) {
        u->setLocalScale(scale);
        u->setActive(false);
    }
}

// ---- Stored progress ----

ShopSlot* ShopManager::slotAt(int tab, int id) {
    auto* slots = tabSlots(tab);
    return slots && id >= 0 && size_t(id) < slots->size() ? (*slots)[size_t(id)].get() : nullptr;
}

std::vector<Handle<ShopSlot>>* ShopManager::tabSlots(int id) {
    switch (id) {
    case 0:
        return &slotsLeaves;
    case 1:
        return &slotFlowers;
    case 2:
        return &slotTrees;
    default:
        // Callers that pass a tab number from outside test for null; the loops over 0 to 2
        // dereference the result without a test, so those three cases must keep returning a list.
        return nullptr;
    }
}

ShopManager::TabProgress ShopManager::progressOf(int id) const {
    GameSession* gs = session();
    // The pointers lead straight into the session, so writing through them changes the game state
    // itself. Without a session, or with an unknown id, they are null and the catalogue size is 0,
    // which is why callers test them before use.
    if (!gs) return {};
    switch (id) {
    case 0:
        return {&gs->unlockedVines, &gs->vineID, gs->vineSO.size()};
    case 1:
        return {&gs->unlockedFlowers, &gs->flowerID, gs->flowerGO.size()};
    case 2:
        return {&gs->unlockedTrees, &gs->tombTreeID, gs->tombGO.size()};
    default:
        return {};
    }
}

// A short stored list (items added to a catalogue later) grows with locked entries, so that the
// save holds one entry per item.
void ShopManager::fitUnlockedLists() {
    for (int id = 0; id < kTabs; ++id) {
        std::vector<int>* list = progressOf(id).unlocked;
        size_t n = std::max(progressOf(id).catalogue, tabSlots(id)->size());
        if (list && list->size() < n) list->resize(n, 0);
    }
}

void ShopManager::reportStoredProgressThatDoesNotFit() {
    static const char* names[kTabs] = {"vine styles", "flowers", "tomb trees"};
    std::string faults;
    for (int id = 0; id < kTabs; ++id) {
        const std::vector<int>* list = progressOf(id).unlocked;
        const int* active = progressOf(id).active;
        size_t slots = tabSlots(id)->size();
        if (!list || !active) return;
        if (list->size() < slots)
            faults += std::string(faults.empty() ? "" : "; ") + names[id] + ": " +
                      std::to_string(list->size()) + " unlocked entries for " + std::to_string(slots) +
                      " items (the rest count as locked)";
        if (slots > 0 && (*active < 0 || size_t(*active) >= slots))
            faults += std::string(faults.empty() ? "" : "; ") + names[id] + ": active item " +
                      std::to_string(*active) + " has no slot (item 0 shows as in use)";
    }
    if (!faults.empty()) Log::warning("Stored progress does not fit the shop: " + faults);
}

void ShopManager::saveGame() {
    GameSession* gs = session();
    // The session's own level manager comes first, then the global instance; with neither, nothing
    // is saved and no error is raised.
    LevelManager* lm = gs ? gs->lvlManager.get() : nullptr;
    if (!lm) lm = LevelManager::Instance.get();
    if (lm) lm->SaveGame();
}

// ---- Helpers ----

void ShopManager::fade(const Handle<FadeGroup>& group, float to, float duration, TweenId& id,
                       bool hideAtEnd) {
    FadeGroup* g = group.get();
    if (!g) return;
    TweenSystem* tw = tweens();
    if (!tw) {
        g->alpha = to;
        if (hideAtEnd) DisableCanvases();
        return;
    }
    tw->stop(id);
    id = tweenAlpha(*tw, *g, to, duration).id();
    if (hideAtEnd) startRoutine(HideWhenFaded(id));
}

Routine ShopManager::HideWhenFaded(TweenId fadeOut) {
    // Stopped by a quick reopen, the canvases stay.
    TweenSystem* tw = tweens();
    TweenEnd end = co_await tw->whenDone(fadeOut);
    if (end == TweenEnd::Completed) DisableCanvases();
}

GameSession* ShopManager::session() const {
    // Falls back to the global instance when the handle stored by onStart is empty or no longer
    // leads to a session.
    if (GameSession* gs = gameSession.get()) return gs;
    return GameSession::Instance.get();
}

UI_Manager* ShopManager::ui() const {
    GameSession* gs = session();
    // The session's interface manager is taken only if it sits on the shop's own object; otherwise
    // the one found on this object is used, which may be null, so callers test it.
    if (UI_Manager* m = gs ? gs->uiManager.get() : nullptr; m && &m->object() == &object()) return m;
    return object().getComponent<UI_Manager>();
}

TweenSystem* ShopManager::tweens() const {
    return TweenSystem::of(world());
}

} // namespace bramble
