#include "ads/ADController.h"

#include "ads/AdSdkKey.h"
#include "game/GameSession.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "stage/StageController.h"
#include "stage/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {
// With nothing on screen this long (real time) while the close is awaited, the close is not coming.
constexpr double kMissingCloseWait = 2.0;
constexpr double kMissingRewardedCloseWait = 1.0;
constexpr double kLateRewardWait = 0.5;            // real time after a rewarded close for its reward to come
constexpr float kInterstitialCooldownSeconds = 60; // real time after a close before the next one
constexpr float kCheckCooldownSeconds = 20;        // after the control's check (SetADCheck)
constexpr double kRewardedReloadSeconds = 30;      // real time between loads of a rewarded unit not ready
constexpr int kMaxRetryDoublings = 6;              // the retry delay stops growing at 2^6 s
} // namespace

float ADController::retryDelay(int failures) {
    return std::pow(2.0f, float(std::min(kMaxRetryDoublings, failures)));
}

// Null both when ads are switched off and when no network service exists, so callers need one
// check for the two cases.
AdNetwork* ADController::network() const {
    return adsOff_ ? nullptr : world().service<AdNetwork>();
}

// The handle is filled in onStart and may be empty or outlived by its session; the global instance
// then serves instead.
GameSession* ADController::session() const {
    if (GameSession* gs = gameSession.get()) return gs;
    return GameSession::Instance.get();
}

bool ADController::isReady(std::string_view unit) const {
    AdNetwork* n = network();
    return n && n->isReady(unit);
}

void ADController::onCreate() {
    object().keepAcrossLoads();
    if (Instance) {
        // A controller from an earlier load is still alive: the newcomer removes itself before it
        // subscribes to anything, so events are not handled twice.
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
    // Subscribed before initialize() is called, so that the callback is in place however soon
    // initialisation ends.
    n->onInitialized(*this, [this] {
        InitializeInterstitialAds();
        InitializeRewardedAds();
    });
    n->setSdkKey(std::string(key));
    n->initialize();
    // Runs beside the event handlers and does not wait for initialisation.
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

// ---- Showing ----

AdShow ADController::show(std::string_view unit) {
    if (showing_) {
        Log::warning("An advertisement was asked for while another is on screen; not shown");
        return AdShow(AdShowResult::Failed);
    }
    bool shown = unit == LevelEndAD ? ShowInterstitial() : ShowRewardedAD();
    if (!shown) return AdShow(AdShowResult::Failed);
    showing_ = Showing{unit == LevelEndAD ? AdFormat::Interstitial : AdFormat::Rewarded, {}, false};
    stopRoutine(watchShow_);
    watchShow_ = startRoutine(WatchShow());
    return AdShow(*this);
}

void AdShow::await_suspend(Routine::Handle h) {
    handle_ = h;
    RoutineWaker waker = RoutineScheduler::suspendUntilWoken(h);
    if (ads_ && ads_->showing_) ads_->showing_->waiter = waker;
}

// The asker resumes inside this call, after the show has been put away.
void ADController::finishShow(AdShowResult result) {
    if (!showing_) return;
    RoutineWaker waiter = showing_->waiter;
    showing_.reset();
    stopRoutine(watchShow_);
    waiter.wake(int(result));
}

// Runs from the show until it ends. A rewarded close waits a moment for a reward that comes after
// it; an advertisement gone from the screen with no close is given up on.
Routine ADController::WatchShow() {
    double quiet = 0;
    for (;;) {
        co_await nextFrame();
        if (!showing_) co_return;
        if (showing_->closed) {
            co_await waitRealSeconds(kLateRewardWait);
            finishShow(AdShowResult::Shown);
            co_return;
        }
        AdNetwork* n = network();
        quiet = n && n->showingFullScreen() ? 0 : quiet + world().time().unscaledDeltaTime();
        // The level end waits longer: nothing else moves the player on. The bonus offer's own close
        // control can't be used until the show is given up on.
        double wait =
            showing_->format == AdFormat::Interstitial ? kMissingCloseWait : kMissingRewardedCloseWait;
        if (quiet < wait - 1e-6) continue;
        if (showing_->format == AdFormat::Interstitial) {
            Log::warning("The interstitial is gone but its close never came; moving on to the next level");
            invokeLater("LoadInterstitial", retryDelay(LevelEndADRetry), [this] { LoadInterstitial(); });
            if (GameSession* gs = session())
                if (StageController* sc = gs->stageController.get()) sc->isPaused = false;
            cooldownTimer = kInterstitialCooldownSeconds;
        }
        finishShow(AdShowResult::NotClosed);
        co_return;
    }
}

// Without a session the event is dropped. The type is compared as a string_view because comparing
// two char pointers would compare addresses, not text.
void ADController::report(const char* name, const char* type, bool ready) {
    if (GameSession* gs = session())
        gs->video_ads_available_void(
            name, type, type == std::string_view("interstitial") ? "The_end_level" : "get_item_in_store",
            ready ? "success" : "not_available", ready);
}

// ---- Interstitial ----

void ADController::InitializeInterstitialAds() {
    AdNetwork* n = network();
    if (!n) return;
    // A successful load ends the run of failures, so the next delay starts again from 1 s.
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
    // The first load comes after the handlers are registered, so that its result finds them.
    LoadInterstitial();
}

void ADController::LoadInterstitial() {
    if (AdNetwork* n = network()) n->loadInterstitial(LevelEndAD);
}

// Counts first, then waits: the first failure in a row gives 2 s, the second 4 s.
void ADController::OnInterstitialLoadFailed() {
    LevelEndADRetry += 1;
    invokeLater("LoadInterstitial", retryDelay(LevelEndADRetry), [this] { LoadInterstitial(); });
}

void ADController::OnInterstitialDisplayFailed() {
    LoadInterstitial();
    if (!showing(AdFormat::Interstitial)) return;
    Log::warning("The interstitial failed to display; moving on to the next level");
    if (GameSession* gs = session())
        if (StageController* sc = gs->stageController.get()) sc->isPaused = false;
    finishShow(AdShowResult::Failed);
}

void ADController::OnInterstitialHidden() {
    invokeLater("LoadInterstitial", retryDelay(LevelEndADRetry), [this] { LoadInterstitial(); });
    // A close that comes after the show was given up on only reloads.
    if (!showing(AdFormat::Interstitial)) return;
    if (GameSession* gs = session())
        if (StageController* sc = gs->stageController.get()) sc->isPaused = false;
    cooldownTimer = kInterstitialCooldownSeconds;
    Log::info("End Intersitial");
    finishShow(AdShowResult::Shown);
}

bool ADController::ShowInterstitial() {
    bool ready = isReady(LevelEndAD);
    report("video_ads_started", "interstitial", ready);
    AdNetwork* n = network();
    if (n) n->showInterstitial(LevelEndAD);
    holdSoundForAds();
    report("video_ads_watch", "interstitial", isReady(LevelEndAD));
    GameSession* gs = session();
    if (StageController* sc = gs ? gs->stageController.get() : nullptr) sc->isPaused = true;
    // Asked for while not ready, the network answers with a display failure.
    return n != nullptr;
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
    n->on(AdFormat::Rewarded, AdEventType::Hidden, *this, [this](const AdEvent&) { OnRewardedHidden(); });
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
    // With no time manager in reach, the world's time scale is set back directly.
    if (TimeManager* tm = gs ? gs->timeManager.get() : nullptr)
        tm->NormalSpeed();
    else
        world().time().setTimeScale(1);
    invokeLater("LoadRewardedAd", retryDelay(ReviveADRetry), [this] { LoadRewardedAd(); });
}

void ADController::OnRewardedDisplayFailed() {
    LoadRewardedAd();
    if (showing(AdFormat::Rewarded)) finishShow(AdShowResult::Failed);
}

void ADController::OnRewardedHidden() {
    if (showing(AdFormat::Rewarded)) showing_->closed = true; // WatchShow ends it, unless a reward comes
}

bool ADController::ShowRewardedAD() {
    bool ready = isReady(BonusAD);
    report("video_ads_started", "rewarded", ready);
    if (!ready) {
        report("video_ads_watch", "rewarded", false);
        return false;
    }
    network()->showRewarded(BonusAD);
    holdSoundForAds();
    report("video_ads_watch", "rewarded", true);
    return true;
}

void ADController::OnRewardReceived() {
    // One reward per advertisement shown, to the one who asked for it.
    if (!showing(AdFormat::Rewarded)) {
        Log::warning("A reward came with no advertisement waiting for it; nothing granted");
        return;
    }
    finishShow(AdShowResult::Rewarded);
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
