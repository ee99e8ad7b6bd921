// The level end: one routine from the win to the next level.
#include "ads/ADController.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "game/ProgressKeys.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"
#include "ui/InterfaceSwitches.h"
#include "ui/ShopManager.h"
#include "ui/UI_Manager.h"

#include <algorithm>

namespace bramble {

namespace {
constexpr int kCashPerLevel = 100; // every won level earns the same
constexpr float kStepSeconds = 1;  // the level end's steps come a second apart
constexpr float kBannerFadeIn = 0.5f;
constexpr float kBonusFadeIn = 0.3f;
constexpr float kBonusFillSeconds = 1;
constexpr float kIconPopSeconds = 0.5f;
constexpr float kBoardFadeIn = 1;
constexpr float kCounterFadeIn = 1;
constexpr float kEarnedFadeIn = 0.5f;
constexpr float kEarnedPopSeconds = 0.5f;
constexpr float kEarnedCountSeconds = 1; // the earned cash counts down and the total up over it
constexpr float kEarnedHoldSeconds = 1;
constexpr float kEarnedFadeOut = 1;
constexpr float kBoardFadeOut = 0.3f;
constexpr float kBannerFadeOut = 0.5f;
constexpr float kBonusFadeOut = 0.3f;
constexpr float kCounterFadeOut = 1;            // the last fade: the next level comes when it ends
constexpr double kAfterInterstitialSeconds = 1; // real time from the advertisement's end to the next level
} // namespace

Routine UI_Manager::LevelClearUI() {
    TweenSystem* tw = tweens();
    GameSession* gs = session();
    // The win is stored before the bonus bar shows its step: the icon's pop looks at the progress
    // the level began with.
    const float begunWith = gs ? gs->bonusProgress : 1;

    // 1. The banner fades in.
    setShown(levelClearedCanv, true);
    if (FadeGroup* g = levelClearedCanv.get(); g && tw) tweenAlpha(*tw, *g, 1, kBannerFadeIn);
    co_await waitSeconds(kStepSeconds);

    // 2. The camera pulls back.
    setTrigger("Score");
    co_await waitSeconds(kStepSeconds);

    // 3. The earned cash, which goes on counting after the steps below.
    startRoutine(RoundEndCash(kCashPerLevel));

    // 4. The bonus progress step, while a plant is left to earn.
    if (!bonusFinished) {
        GetBonusProgress();
        co_await waitSeconds(kStepSeconds);
        startRoutine(BonusProgressStep());
    }
    co_await waitSeconds(kStepSeconds);
    // Without the bonus step the earned cash joins the total in this same frame: save after it, so
    // that the stored total holds the level's cash.
    co_await endOfFrame();

    // 5. The save and the score board. The progress step is still filling on the bar; the icon pops
    //    for a plant that was already waiting to be offered.
    if (begunWith <= 0)
        if (Image* icon = progressIcon.get())
            if (SceneObject* parent = icon->object().parent())
                pop(*parent, parent->localScale(), kIconPopSeconds, false);
    if (LevelManager* lm = LevelManager::Instance.get()) lm->SaveGame();
    GoToScoreboard(kBoardFadeIn);
    co_await waitSeconds(kStepSeconds);

    // 6. The continue control, until the player presses it (once: the board then goes).
    Button* next = tapToContinueBtn.get();
    if (!next) co_return;
    if (SceneObject* parent = next->object().parent()) parent->setActive(true);
    co_await next->pressed();

    // 7. An interstitial, or the interface fades away.
    co_await Continue();

    // 8. The next level.
    GameSession* s = GameSession::Instance.get();
    if (LevelManager* lm = s ? s->lvlManager.get() : nullptr) lm->NextScene();
}

Routine UI_Manager::BonusProgressStep() {
    TweenSystem* tw = tweens();
    FadeGroup* display = bonusProgrCanv.get();

    // 1. The bonus display fades in.
    setShown(bonusProgrCanv, true);
    if (!display || !tw) co_return;
    if (co_await tweenAlpha(*tw, *display, 1, kBonusFadeIn) == TweenEnd::Stopped) co_return;

    // 2. Its tint fills one step less. The image keeps its fill inside 0..1, so the last step ends
    //    at 0, not below.
    Image* tint = progressTint.get();
    if (!tint) co_return;
    Tween& fill = tw->floatTo(
        *tint, [tint] { return tint->fillAmount; },
        [tint](float v) { tint->fillAmount = std::clamp(v, 0.0f, 1.0f); },
        tint->fillAmount - kBonusProgressStep, kBonusFillSeconds);
    if (co_await fill == TweenEnd::Stopped) co_return;

    // 3. The game holds the new progress already (the win took it); the bar now shows it.
}

Routine UI_Manager::RoundEndCash(int cash) {
    TweenSystem* tw = tweens();

    // 1. The earned amount fades in, and the counter with it.
    addedCash = cash;
    setShown(roundCoinsCanv, true);
    fadeCoins(1, kCounterFadeIn);
    showNumber(addedCashText, cash);
    TextLabel* label = addedCashText.get();
    glm::vec3 base = label ? label->object().localScale() : glm::vec3(1);
    if (FadeGroup* g = roundCoinsCanv.get(); g && tw) tweenAlpha(*tw, *g, 1, kEarnedFadeIn);
    co_await waitSeconds(kStepSeconds);

    // 2. It pops, counts down to 0, holds and fades away: one sequence, so that each part starts
    //    where the last ended. Not awaited: it must reach its end also when the interface hides for
    //    an interstitial, which stops this routine.
    if (TextLabel* l = addedCashText.get()) pop(l->object(), base, kEarnedPopSeconds, true);
    if (SceneObject* fx = coinFX.get()) fx->setActive(true);
    if (tw) {
        Sequence& seq = tw->sequence(*this);
        seq.append(tw->intTo(
                       *this, [this] { return addedCash; }, [this](int v) { addedCash = v; }, 0,
                       kEarnedCountSeconds))
            .appendCallback([self = handle<UI_Manager>()] {
                if (UI_Manager* ui = self.get()) ui->Nullify();
            })
            .appendInterval(kEarnedHoldSeconds);
        if (FadeGroup* g = roundCoinsCanv.get())
            seq.append(tweenAlpha(*tw, *g, 0, kEarnedFadeOut)).appendCallback([group = roundCoinsCanv] {
                setShown(group, false);
            });
        seq.play();
    } else {
        Nullify();
    }

    // 3. The win: the pay joins the total with the move on and the bonus step, in one save, and the
    //    counter counts up by as much over the same time.
    if (LevelManager* lm = LevelManager::Instance.get())
        lm->WinLevel(cash, !bonusFinished);
    else if (GameSession* gs = session())
        gs->AddCash(cash);
    stopCoinsFade();
    setAlpha(coinsCanv, 1);
    countToTotal(kEarnedCountSeconds, false);
}

void UI_Manager::Nullify() {
    addedCash = 0;
    if (TextLabel* l = addedCashText.get()) l->setText("0");
}

void UI_Manager::GoToScoreboard(float time) {
    startRoutine(ScoreBoardIn(time));
}

Routine UI_Manager::ScoreBoardIn(float time) {
    // 1. The board fades in; 2. then its continue control works.
    setShown(scoreBoardCanv, true);
    FadeGroup* g = scoreBoardCanv.get();
    TweenSystem* tw = tweens();
    if (g && tw && co_await tweenAlpha(*tw, *g, 1, time) == TweenEnd::Stopped) co_return;
    ActivateScoreBoard();
}

void UI_Manager::ActivateScoreBoard() {
    setAlpha(scoreBoardCanv, 1);
    setButtonOn(tapToContinueBtn, true);
}

Routine UI_Manager::ScoreBoardOut() {
    // 1. The board fades out; 2. then it is hidden and its continue control is off.
    FadeGroup* g = scoreBoardCanv.get();
    TweenSystem* tw = tweens();
    if (g && tw && co_await tweenAlpha(*tw, *g, 0, kBoardFadeOut) == TweenEnd::Stopped) co_return;
    Disable();
}

void UI_Manager::Disable() {
    setAlpha(scoreBoardCanv, 0);
    setButtonOn(tapToContinueBtn, false);
    setShown(scoreBoardCanv, false);
}

bool UI_Manager::interstitialReady() const {
    ADController* ads = ADController::Instance.get();
    GameSession* gs = session();
    LevelManager* lm = gs ? gs->lvlManager.get() : nullptr;
    if (!lm) lm = LevelManager::Instance.get();
    return ads && ads->isReady(ads->LevelEndAD) && lm && lm->allowInterstitial && ads->cooldownTimer == 0;
}

Routine UI_Manager::Continue() {
    GameSession* gs = session();
    ADController* ads = ADController::Instance.get();
    bool interstitial = interstitialReady();
    if (gs)
        gs->video_ads_available_void("video_ads_available", "interstitial", "The_end_level",
                                     interstitial ? "success" : "not_available", interstitial);
    setTrigger("NextScene");

    // With an interstitial the whole interface goes; the next level comes a second after the
    // advertisement, however it ended.
    if (interstitial) {
        AdShow shown = ads->show(ads->LevelEndAD);
        object().setActive(false);
        co_await shown;
        co_await waitRealSeconds(kAfterInterstitialSeconds);
        co_return;
    }

    // Without, the board, the banner and the bonus display fade away, and the counter last (no
    // other fade of it stops this one).
    TweenSystem* tw = tweens();
    startRoutine(ScoreBoardOut());
    if (FadeGroup* g = levelClearedCanv.get(); g && tw)
        tweenAlpha(*tw, *g, 0, kBannerFadeOut).onComplete([group = levelClearedCanv] {
            setShown(group, false);
        });
    if (FadeGroup* g = bonusProgrCanv.get(); g && tw) tweenAlpha(*tw, *g, 0, kBonusFadeOut);
    stopCoinsFade();
    if (FadeGroup* coins = coinsCanv.get(); coins && tw) co_await tweenAlpha(*tw, *coins, 0, kCounterFadeOut);
}

void UI_Manager::GoShopping() {
    startRoutine(ScoreBoardOut());
    if (ShopManager* shop = shopMng.get()) shop->ActivateShop();
}

} // namespace bramble
