// The bonus plants: the plant being earned, and the offer of a complete one for a rewarded
// advertisement, as one routine.
#include "ads/ADController.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "stage/TimeManager.h"
#include "ui/InterfaceSwitches.h"
#include "ui/ShopManager.h"
#include "ui/UI_Manager.h"

#include <algorithm>

namespace bramble {

namespace {
constexpr int kTreesTab = 2; // the shop tab of tomb trees, which bonus plants are
} // namespace

void UI_Manager::GetBonusProgress() {
    GameSession* gs = session();
    if (!gs) return;
    // A negative ID can only come from a damaged store; it names no plant.
    if (gs->bonusID < 0 || gs->bonusID >= int(FoliageBonusSO.size())) {
        bonusFinished = true;
        return;
    }
    chosenBonusFoliage = FoliageBonusSO[size_t(gs->bonusID)];
    if (Image* tint = progressTint.get()) tint->fillAmount = gs->bonusProgress;
    if (Image* icon = progressIcon.get())
        if (chosenBonusFoliage) icon->picture = chosenBonusFoliage->sprite;
}

void UI_Manager::ShowBonusOffer() {
    // One offer at a time: a second would pass over the next plant unseen.
    if (bonusOfferOpen()) return;
    startRoutine(BonusOffer());
}

bool UI_Manager::bonusOfferOpen() const {
    FadeGroup* g = ADCanvas.get();
    return g && g->object().activeSelf();
}

// The offer's controls, found by the operation their files name.
Handle<Button> UI_Manager::offerControl(const char* action) const {
    if (FadeGroup* g = ADCanvas.get())
        for (Button* b : g->object().getComponentsInChildren<Button>(true))
            if (std::find(b->clickActions.begin(), b->clickActions.end(), action) != b->clickActions.end())
                return b->handle<Button>();
    return {};
}

Routine UI_Manager::BonusOffer() {
    GameSession* gs = session();
    AssetRef<BonusPlaneScriptableObject> plant = chosenBonusFoliage;

    // 1. The offer opens and the game stops behind it.
    HideStartButtons(false);
    setTrigger("Score");
    if (Image* img = bonusPlantImg.get())
        if (plant) img->picture = plant->sprite;
    if (TimeManager* tm = gs ? gs->timeManager.get() : nullptr) tm->StopTime();
    setShown(ADCanvas, true);

    // 2. Watch or decline. An advertisement that doesn't pay leaves the offer open.
    Handle<Button> watch = offerControl("ShowRewardedAD");
    Handle<Button> decline = offerControl("BonusOfferClose");
    bool won = false;
    while (!won && watch && decline) {
        if (co_await NextRaise(watch->onClick, decline->onClick) == 1) break;
        ADController* ads = ADController::Instance.get();
        bool ready = ads && ads->isReady(ads->BonusAD);
        if (gs)
            gs->video_ads_available_void("video_ads_started", "rewarded", "get_item_in_store",
                                         ready ? "success" : "not_available", ready);
        if (ads) won = co_await ads->show(ads->BonusAD) == AdShowResult::Rewarded;
    }
    if (!watch || !decline) Log::error("UI_Manager: the bonus offer has no watch or close control; closed");

    // 3. Won or not, the plant is done with and the next one starts. A plant won is a tomb tree,
    //    whatever its kind, and becomes the active one. One save holds both, so no moment of play
    //    keeps the move to the next plant without the plant won.
    setShown(ADCanvas, false);
    setTrigger("ScoreModeOut");
    if (gs) {
        gs->bonusProgress = 1;
        gs->bonusID += 1;
    }
    bool granted = won && gs && plant && plant->ID >= 0;
    if (won && !granted) Log::error("The bonus plant on offer names no tomb tree; nothing granted");
    ShopManager* shop = shopMng.get();
    if (granted) {
        gs->tombTreeID = plant->ID;
        gs->Unlock(kTreesTab, plant->ID);
        if (shop) shop->GetData(); // its slot shows as purchased
        Log::info("Reward granted: bonus plant " + std::to_string(plant->ID));
    }
    if (LevelManager* lm = LevelManager::Instance.get()) lm->SaveGame();
    if (shop && granted) shop->ConfirmUnlocked(kTreesTab, plant->ID, plant->sprite);

    // 4. The game goes on.
    if (TimeManager* tm = gs ? gs->timeManager.get() : nullptr) tm->StartTime();
}

} // namespace bramble
