#include "ads/ADController.h"

#include "ads/AdSdkKey.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AdNetwork.h"
#include "stage/StageController.h"
#include "stage/TimeManager.h"
#include "ui/ShopManager.h"
#include "ui/UI_Manager.h"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {
// With nothing on screen this long (real time) while the close is awaited, the close is not coming.
constexpr double kMissingCloseWait = 2.0;
constexpr double kNextSceneDelaySeconds = 1.0;     // real time from the close to the next level
constexpr float kInterstitialCooldownSeconds = 60; // real time after a close before the next one
constexpr float kCheckCooldownSeconds = 20;        // after the control's check (SetADCheck)
constexpr double kRewardedReloadSeconds = 30;      // real time between loads of a rewarded unit not ready
constexpr int kMaxRetryDoublings = 6;              // the retry delay stops growing at 2^6 s
constexpr int kTreesTab = 2;                       // the shop tab of tomb trees, which bonus plants are
} // namespace

float ADController::retryDelay(int failures) {
    return std::pow(2.0f, float(std::min(kMaxRetryDoublings, failures)));
}

AdNetwork* ADController::network() const {
    return adsOff_ ? nullptr : world().service<AdNetwork>();
}

GameSession* ADController::session() const {
    if (GameSession* gs = gameSession.get()) return gs;
    return GameSession::Instance.get();
}

bool ADController::isReady(std::string_view unit) const {
    AdNetwork* n = network();
    return n && n->isReady(unit);
}

bool ADController::unitReady(World& world, std::string_view unit) {
    if (ADController* ads = Instance.get()) return ads->isReady(unit);
    AdNetwork* n = world.service<AdNetwork>();
    return n && n->isReady(unit);
}

void ADController::onCreate() {
    object().keepAcrossLoads();
    if (Instance) {
        object().destroy();
        return;
    }
    Instance = handle<ADController>();
    AdNetwork* n = world().service<AdNetwork>();
    if (!n) {
        Log::info("Ads are off: there is no ad network");
        adsOff_ = true;
        return;
    }
    std::string_view key = keyOverride.empty() ? adSdkKey() : std::string_view(keyOverride);
    if (!wellFormedAdSdkKey(key)) {
        // The key itself is never written anywhere, not even when it is wrong.
        Log::error(
            "Ads are off: the ad SDK key of this build is not 86 letters, digits, hyphens and underscores");
        adsOff_ = true;
        return;
    }
    n->onInitialized(*this, [this] {
        InitializeInterstitialAds();
        InitializeRewardedAds();
    });
    n->setSdkKey(std::string(key));
    n->initialize();
    startRoutine(RewardedAdLoader());
}

void ADController::onStart() {
    if (GameSession* gs = GameSession::Instance.get()) gameSession = gs->handle<GameSession>();
}

void ADController::onUpdate() {
    // Real time: the cooldown runs out while the game is slowed or stopped.
    if (cooldownTimer > 0)
        cooldownTimer -= world().time().unscaledDeltaTime();
    else if (cooldownTimer < 0)
        cooldownTimer = 0;
    holdSoundForAds();
}

// Asked of the network rather than told by its events, so a close that never comes can't leave the
// game silent.
void ADController::holdSoundForAds() {
    AdNetwork* n = network();
    bool covered = n && n->showingFullScreen();
    if (auto* audio = world().service<AudioService>(); audio && audio->interrupted() != covered)
        audio->setInterrupted(covered);
}

Routine ADController::RewardedAdLoader() {
    for (;;) {
        co_await waitRealSeconds(kRewardedReloadSeconds);
        if (!isReady(BonusAD)) LoadRewardedAd();
    }
}

// ---- Interstitial ----

void ADController::InitializeInterstitialAds() {
    AdNetwork* n = network();
    if (!n) return;
    n->on(AdFormat::Interstitial, AdEventType::Loaded, *this,
          [this](const AdEvent&) { LevelEndADRetry = 0; });
    n->on(AdFormat::Interstitial, AdEventType::LoadFailed, *this,
          [this](const AdEvent&) { OnInterstitialLoadFailed(); });
    n->on(AdFormat::Interstitial, AdEventType::Displayed, *this, [](const AdEvent&) {});
    n->on(AdFormat::Interstitial, AdEventType::Clicked, *this, [](const AdEvent&) {});
    n->on(AdFormat::Interstitial, AdEventType::Hidden, *this,
          [this](const AdEvent&) { OnInterstitialHidden(); });
    n->on(AdFormat::Interstitial, AdEventType::DisplayFailed, *this,
          [this](const AdEvent&) { OnInterstitialDisplayFailed(); });
    LoadInterstitial();
}

void ADController::LoadInterstitial() {
    if (AdNetwork* n = network()) n->loadInterstitial(LevelEndAD);
}

void ADController::OnInterstitialLoadFailed() {
    LevelEndADRetry += 1;
    invokeLater("LoadInterstitial", retryDelay(LevelEndADRetry), [this] { LoadInterstitial(); });
}

void ADController::OnInterstitialDisplayFailed() {
    LoadInterstitial();
    // The level end has hidden its interface for the advertisement: without this the player would be
    // left on an empty screen.
    if (!waitingForInterstitial()) return;
    stopRoutine(watchInterstitial_);
    Log::warning("The interstitial failed to display; moving on to the next level");
    if (GameSession* gs = session())
        if (StageController* sc = gs->stageController.get()) sc->isPaused = false;
    startRoutine(DelayedNextScene());
}

void ADController::OnInterstitialHidden() {
    // A close that comes after the game has moved on without it only reloads.
    if (!waitingForInterstitial()) {
        invokeLater("LoadInterstitial", retryDelay(LevelEndADRetry), [this] { LoadInterstitial(); });
        return;
    }
    InterstitialClosed();
    Log::info("End Intersitial");
}

bool ADController::waitingForInterstitial() const {
    return world().routines().isRunning(watchInterstitial_);
}

void ADController::InterstitialClosed() {
    stopRoutine(watchInterstitial_);
    invokeLater("LoadInterstitial", retryDelay(LevelEndADRetry), [this] { LoadInterstitial(); });
    if (GameSession* gs = session())
        if (StageController* sc = gs->stageController.get()) sc->isPaused = false;
    startRoutine(DelayedNextScene());
    cooldownTimer = kInterstitialCooldownSeconds;
}

Routine ADController::DelayedNextScene() {
    co_await waitRealSeconds(kNextSceneDelaySeconds);
    GameSession* gs = session();
    if (LevelManager* lm = gs ? gs->lvlManager.get() : nullptr) lm->NextScene();
}

// Runs from the show until its close or failed display, which stop it.
Routine ADController::WatchInterstitial() {
    // 1. Wait until the network has shown nothing for a while: the close is not coming.
    double quiet = 0;
    while (quiet < kMissingCloseWait - 1e-6) {
        co_await nextFrame();
        AdNetwork* n = network();
        quiet = n && n->showingFullScreen() ? 0 : quiet + world().time().unscaledDeltaTime();
    }
    // 2. Move on as after a close.
    Log::warning("The interstitial is gone but its close never came; moving on to the next level");
    InterstitialClosed();
}

void ADController::report(const char* name, const char* type, bool ready) {
    if (GameSession* gs = session())
        gs->video_ads_available_void(
            name, type, type == std::string_view("interstitial") ? "The_end_level" : "get_item_in_store",
            ready ? "success" : "not_available", ready);
}

void ADController::ShowInterstitial() {
    report("video_ads_started", "interstitial", isReady(LevelEndAD));
    AdNetwork* n = network();
    if (n) n->showInterstitial(LevelEndAD);
    holdSoundForAds();
    report("video_ads_watch", "interstitial", isReady(LevelEndAD));
    GameSession* gs = session();
    if (StageController* sc = gs ? gs->stageController.get() : nullptr) sc->isPaused = true;
    // The level end moves on only when the advertisement ends: watch that it does.
    stopRoutine(watchInterstitial_);
    watchInterstitial_ = startRoutine(WatchInterstitial());
}

// ---- Rewarded ----

void ADController::InitializeRewardedAds() {
    AdNetwork* n = network();
    if (!n) return;
    n->on(AdFormat::Rewarded, AdEventType::Loaded, *this, [this](const AdEvent&) { ReviveADRetry = 0; });
    n->on(AdFormat::Rewarded, AdEventType::LoadFailed, *this,
          [this](const AdEvent&) { OnRewardedLoadFailed(); });
    n->on(AdFormat::Rewarded, AdEventType::Displayed, *this, [](const AdEvent&) {});
    n->on(AdFormat::Rewarded, AdEventType::Clicked, *this, [](const AdEvent&) {});
    n->on(AdFormat::Rewarded, AdEventType::RevenuePaid, *this, [](const AdEvent&) {});
    n->on(AdFormat::Rewarded, AdEventType::Hidden, *this, [](const AdEvent&) {});
    n->on(AdFormat::Rewarded, AdEventType::DisplayFailed, *this,
          [this](const AdEvent&) { OnRewardedDisplayFailed(); });
    n->on(AdFormat::Rewarded, AdEventType::RewardReceived, *this,
          [this](const AdEvent&) { OnRewardReceived(); });
    LoadRewardedAd();
}

void ADController::LoadRewardedAd() {
    if (AdNetwork* n = network()) n->loadRewarded(BonusAD);
}

void ADController::OnRewardedLoadFailed() {
    ReviveADRetry += 1;
    // Whatever slowed or stopped the game (the bonus offer) must not leave it stuck.
    GameSession* gs = session();
    if (TimeManager* tm = gs ? gs->timeManager.get() : nullptr)
        tm->NormalSpeed();
    else
        world().time().setTimeScale(1);
    invokeLater("LoadRewardedAd", retryDelay(ReviveADRetry), [this] { LoadRewardedAd(); });
}

void ADController::OnRewardedDisplayFailed() {
    rewardOwed_ = false;
    LoadRewardedAd();
}

void ADController::ShowRewardedAD() {
    bool ready = isReady(BonusAD);
    report("video_ads_started", "rewarded", ready);
    if (!ready) {
        report("video_ads_watch", "rewarded", false);
        return;
    }
    network()->showRewarded(BonusAD);
    holdSoundForAds();
    rewardOwed_ = true;
    report("video_ads_watch", "rewarded", true);
}

void ADController::OnRewardReceived() {
    // One reward per advertisement shown, whenever it comes (even after the close).
    if (!rewardOwed_) {
        Log::warning("A second reward for one advertisement; nothing granted");
        return;
    }
    rewardOwed_ = false;
    GameSession* gs = session();
    UI_Manager* ui = gs ? gs->uiManager.get() : nullptr;
    if (!ui) {
        Log::warning("A reward came with no level interface to take it; nothing granted");
        return;
    }
    if (!ui->bonusAD) {
        ShopManager* shop = ui->shopMng.get();
        if (!shop || shop->pickCandidates(shop->shopTypeID).empty()) {
            Log::warning("A reward came with nothing left to pick in the open tab; nothing granted");
            return;
        }
        shop->RandomSelect(true);
        Log::info("Reward granted: a free shop pick");
        return;
    }
    GrantBonusPlant();
}

void ADController::GrantBonusPlant() {
    GameSession* gs = session();
    UI_Manager* ui = gs ? gs->uiManager.get() : nullptr;
    if (!gs || !ui) return;
    ui->BonusOfferClose();
    auto plant = ui->chosenBonusFoliage;
    if (!plant || plant->ID < 0) {
        Log::error("The bonus plant on offer names no tomb tree; nothing granted");
        return;
    }
    // Whatever its plant type, a bonus plant is a tomb tree.
    gs->tombTreeID = plant->ID;
    if (size_t(plant->ID) >= gs->unlockedTrees.size()) gs->unlockedTrees.resize(size_t(plant->ID) + 1, 0);
    gs->unlockedTrees[size_t(plant->ID)] = 1;
    ShopManager* shop = ui->shopMng.get();
    if (shop) shop->GetData();
    if (LevelManager* lm = LevelManager::Instance.get()) lm->SaveGame();
    if (shop) shop->ConfirmUnlocked(kTreesTab, plant->ID, plant->sprite);
    Log::info("Reward granted: bonus plant " + std::to_string(plant->ID));
}

// ---- Banner and the control's check ----

void ADController::CreateBanner() {
    if (AdNetwork* n = network()) {
        n->createBanner(BannerAD, BannerPosition::BottomCenter);
        n->showBanner(BannerAD);
    }
    bannerCreated = true;
}

void ADController::SetADCheck() {
    GameSession* gs = session();
    if (StageController* sc = gs ? gs->stageController.get() : nullptr) {
        sc->isPaused = false;
        sc->RewardCheck = true;
    }
    cooldownTimer = kCheckCooldownSeconds;
}

} // namespace bramble
