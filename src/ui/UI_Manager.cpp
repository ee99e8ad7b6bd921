#include "ui/UI_Manager.h"

#include "ads/ADController.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/audio/AudioService.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Animator.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTweens.h"
#include "stage/TimeManager.h"
#include "ui/CanvasMoves.h"
#include "ui/CoinFlight.h"
#include "ui/ShopManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace bramble {

namespace {

constexpr int kCashPerLevel = 100;          // every won level earns the same
constexpr float kBonusProgressStep = 0.21f; // how far the bonus bar goes down per won level
constexpr float kPopScale = 1.4f;           // how far a pop swells what it pops

void setShown(const Handle<FadeGroup>& group, bool shown) {
    if (FadeGroup* g = group.get()) g->object().setActive(shown);
}

void setAlpha(const Handle<FadeGroup>& group, float alpha) {
    if (FadeGroup* g = group.get()) g->alpha = alpha;
}

void setButtonOn(const Handle<Button>& button, bool on) {
    if (Button* b = button.get()) b->setEnabled(on);
}

void showNumber(const Handle<TextLabel>& label, int value) {
    if (TextLabel* l = label.get()) l->setText(std::to_string(value));
}

} // namespace

void UI_Manager::declareSettings(Settings<UI_Manager>& s) {
    s.add("coinsCanv", &UI_Manager::coinsCanv)
        .add("scoreBoardCanv", &UI_Manager::scoreBoardCanv)
        .add("roundCoinsCanv", &UI_Manager::roundCoinsCanv)
        .add("levelClearedCanv", &UI_Manager::levelClearedCanv)
        .add("levelStartCanv", &UI_Manager::levelStartCanv)
        .add("bonusProgrCanv", &UI_Manager::bonusProgrCanv)
        .add("tapToContinueBtn", &UI_Manager::tapToContinueBtn)
        .add("shopButton", &UI_Manager::shopButton)
        .add("cashText", &UI_Manager::cashText)
        .add("addedCashText", &UI_Manager::addedCashText)
        .add("coinFX", &UI_Manager::coinFX)
        .add("progressBar", &UI_Manager::progressBar)
        .add("progressIcon", &UI_Manager::progressIcon)
        .add("progressTint", &UI_Manager::progressTint)
        .add("levelClearedTxt", &UI_Manager::levelClearedTxt)
        .add("levelNumber", &UI_Manager::levelNumber)
        .add("ADCanvas", &UI_Manager::ADCanvas)
        .add("bonusPlantImg", &UI_Manager::bonusPlantImg)
        .add("FoliageBonusSO", &UI_Manager::FoliageBonusSO);
}

// ---- Creation, start, per frame ----

namespace {
constexpr glm::vec2 kShopIconPos{100, -150}; // the shop button's x (y is unused), the level tab's y
// Above the lane the enemies walk in, under the cash counter.
constexpr glm::vec2 kLevelTabPos{0, 1500};
constexpr float kCounterFadeIn = 1; // the counter at start and beside the earned cash
} // namespace

void UI_Manager::onCreate() {
    defaultShopIconPos = kShopIconPos;
    defaultLevelTabPos = kLevelTabPos;
    if (auto* shop = object().getComponent<ShopManager>()) shopMng = shop->handle<ShopManager>();
    findCameraAnimator();

    // What the interface's buttons call by name.
    bindAction(handle(), "Continue", [this] { Continue(); });
    bindAction(handle(), "GoShopping", [this] { GoShopping(); });
    bindAction(handle(), "GiveCash", [this] { GiveCash(); });
    bindAction(handle(), "ShowRewardedAD", [this] { ShowRewardedAD(); });
    bindAction(handle(), "BonusOfferClose", [this] { BonusOfferClose(); });
}

void UI_Manager::onStart() {
    // The camera may come later in the level file than the interface, the coins' flight later on the object.
    if (!camAnim) findCameraAnimator();
    if (auto* flight = object().getComponent<CoinFlight>()) coinFlight = flight->handle<CoinFlight>();
    GameSession* gs = GameSession::Instance.get();
    if (gs) {
        gameSession = gs->handle<GameSession>();
        gs->uiManager = handle<UI_Manager>();
        newCash = gs->cash;
    }
    showNumber(cashText, newCash);
    fadeCoins(1, kCounterFadeIn);

    if (gs && !gs->testMode) {
        std::string n = std::to_string(levelsPlayed() + 1);
        if (TextLabel* t = levelClearedTxt.get()) t->setText("Level " + n + " cleared!");
        if (TextLabel* t = levelNumber.get()) t->setText("Level " + n);
    }
    GetBonusProgress();
    ShowStartButtons();
}

void UI_Manager::onUpdate() {
    if (!isCounting) return;
    if (!coinsLanding_) playSound(world(), "coin"); // the mixer spaces the ticks into a count's rattle
    showNumber(cashText, newCash);
    showNumber(addedCashText, addedCash);
}

// ---- Cash counter ----

namespace {
constexpr float kCountPopShare = 0.5f;   // a count's pop lasts this share of the count
constexpr float kBoxCountSeconds = 0.5f; // a box's pay counted without coins
constexpr float kCoinPopSeconds = 0.25f; // the counter's pop as the first coin lands
constexpr float kIconPunchScale = 1.25f; // the counter's coin as each coin drops in
constexpr float kIconPunchSeconds = 0.06f;
constexpr float kHideAfterCountSeconds = 2; // the counter's fade-out after a count that asks for it
constexpr int kGiftCash = 1000;             // GiveCash, the test control
constexpr float kGiftCountSeconds = 0.5f;
} // namespace

void UI_Manager::UpdateCash(int cash, float time, bool hideCoinsAfterUpdate) {
    GameSession* gs = session();
    stopCoinsFade();
    setAlpha(coinsCanv, 1);
    if (!gs) return;
    gs->AddCash(cash);
    countToTotal(time, hideCoinsAfterUpdate);
}

void UI_Manager::countToTotal(float time, bool hideCoinsAfterUpdate) {
    GameSession* gs = session();
    // A call during a count only changes the total; the running count jumps to it when it ends.
    if (!gs || isCounting || newCash == gs->cash) return;
    isCounting = true;

    TweenSystem* tw = tweens();
    if (!tw) { // no tweens in this world: the count is over at once
        StopCounting(hideCoinsAfterUpdate);
        return;
    }
    if (TextLabel* t = cashText.get())
        pop(t->object(), t->object().localScale(), time * kCountPopShare, true);
    tw->intTo(
          *this, [this] { return newCash; }, [this](int v) { newCash = v; }, gs->cash, time)
        .onComplete([self = handle<UI_Manager>(), hideCoinsAfterUpdate] {
            if (UI_Manager* ui = self.get()) ui->StopCounting(hideCoinsAfterUpdate);
        });
}

void UI_Manager::PayFromBox(int cash, glm::vec3 boxPosition) {
    GameSession* gs = session();
    stopCoinsFade();
    setAlpha(coinsCanv, 1);
    if (!gs) return;
    int from = newCash;
    gs->AddCash(cash);
    CoinFlight* flight = coinFlight.get();
    std::vector<float> landings;
    if (flight && !isCounting && newCash != gs->cash) landings = flight->launch(boxPosition, gs->cash - from);
    if (landings.empty()) return countToTotal(kBoxCountSeconds, true);
    isCounting = true;
    coinsLanding_ = true;
    startRoutine(CountCoinsIn(std::move(landings), from, gs->cash));
}

Routine UI_Manager::CountCoinsIn(std::vector<float> landings, int from, int to) {
    float before = 0;
    for (size_t i = 0; i < landings.size(); ++i) {
        co_await waitSeconds(landings[i] - before);
        before = landings[i];
        // Each coin brings its share; the last one the rest, so the count ends on the amount paid.
        newCash = from + int(int64_t(to - from) * int64_t(i + 1) / int64_t(landings.size()));
        showNumber(cashText, newCash);
        playSound(world(), "coin");
        TweenSystem* tw = tweens();
        CoinFlight* flight = coinFlight.get();
        if (UiRect* icon = flight ? flight->target.get() : nullptr; tw && icon) { // the coin it dropped into
            tw->stop(iconPunch_);
            icon->object().setLocalScale(glm::vec3(1));
            iconPunch_ = tw->scale(icon->object(), glm::vec3(kIconPunchScale), kIconPunchSeconds)
                             .setLoops(2, LoopType::Yoyo)
                             .id();
        }
        if (i == 0)
            if (TextLabel* t = cashText.get())
                pop(t->object(), t->object().localScale(), kCoinPopSeconds, true);
    }
    coinsLanding_ = false;
    StopCounting(true);
}

void UI_Manager::StopCounting(bool hideCoinsAfterUpdate) {
    if (GameSession* gs = session()) newCash = gs->cash;
    showNumber(cashText, newCash);
    isCounting = false;
    if (ShopManager* shop = shopMng.get()) shop->BuyButtonUpdate();
    if (hideCoinsAfterUpdate) fadeCoins(0, kHideAfterCountSeconds);
}

void UI_Manager::GiveCash() {
    UpdateCash(kGiftCash, kGiftCountSeconds, false);
}

// ---- Start screen ----

namespace {
constexpr float kSlideSeconds = 0.3f;
constexpr float kTabHiddenDrop = 500;   // the hidden level tab sits this far below its place
constexpr float kShopHiddenShift = 250; // the hidden shop button this far left of its place, off the edge
constexpr float kHideCounterSeconds = 1;
constexpr int kLevelsBeforeShop = 2; // the shop button comes from the third level played on
} // namespace

void UI_Manager::ShowStartButtons() {
    setShown(levelStartCanv, true);
    TweenSystem* tw = tweens();
    if (!tw) return;
    // A show right after a hide takes over the slides, so the hide's end can't hide the screen again.
    tw->stop(tabSlide_);
    tw->stop(shopSlide_);
    if (levelsPlayed() >= kLevelsBeforeShop)
        if (Button* b = shopButton.get())
            if (auto* r = b->object().getComponent<UiRect>())
                shopSlide_ = tweenCanvasX(*tw, *r, defaultShopIconPos.x, kSlideSeconds)
                                 .setEase(Ease::OutSine)
                                 .onComplete([button = shopButton] { setButtonOn(button, true); })
                                 .id();
    if (SceneObject* bar = progressBar.get())
        if (auto* r = bar->getComponent<UiRect>())
            tabSlide_ =
                tweenCanvasY(*tw, *r, defaultLevelTabPos.y, kSlideSeconds).setEase(Ease::OutSine).id();
}

void UI_Manager::HideStartButtons(bool hideCoins) {
    setButtonOn(shopButton, false);
    TweenSystem* tw = tweens();
    if (!tw) {
        setShown(levelStartCanv, false);
        if (hideCoins) setAlpha(coinsCanv, 0);
        return;
    }
    tw->stop(tabSlide_);
    tw->stop(shopSlide_);
    if (SceneObject* bar = progressBar.get())
        if (auto* r = bar->getComponent<UiRect>())
            tabSlide_ = tweenCanvasY(*tw, *r, defaultLevelTabPos.y - kTabHiddenDrop, kSlideSeconds)
                            .setEase(Ease::OutSine)
                            .id();
    auto hideScreen = [screen = levelStartCanv] { setShown(screen, false); };
    Button* b = shopButton.get();
    UiRect* r = b ? b->object().getComponent<UiRect>() : nullptr;
    if (r)
        shopSlide_ = tweenCanvasX(*tw, *r, defaultShopIconPos.x - kShopHiddenShift, kSlideSeconds)
                         .setEase(Ease::OutSine)
                         .onComplete(hideScreen)
                         .id();
    else
        hideScreen();
    if (hideCoins) fadeCoins(0, kHideCounterSeconds);
}

// ---- Level end ----

namespace {
constexpr float kStepSeconds = 1; // the level end's steps come a second apart
constexpr float kBannerFadeIn = 0.5f;
constexpr float kBonusFadeIn = 0.3f;
constexpr float kBonusFillSeconds = 1;
constexpr float kIconPopSeconds = 0.5f;
constexpr float kBoardFadeIn = 1;
constexpr float kEarnedFadeIn = 0.5f;
constexpr float kEarnedPopSeconds = 0.5f;
constexpr float kEarnedCountSeconds = 1; // the earned cash counts down and the total up over it
constexpr float kEarnedHoldSeconds = 1;
constexpr float kEarnedFadeOut = 1;
constexpr float kBoardFadeOut = 0.3f;
constexpr float kBannerFadeOut = 0.5f;
constexpr float kBonusFadeOut = 0.3f;
constexpr float kCounterFadeOut = 1; // the last fade: the next level comes when it ends
} // namespace

Routine UI_Manager::LevelClearUI() {
    // Whoever starts it (the stage controller), the steps run on the interface, so they end with it.
    startRoutine(LevelEnd());
    co_return;
}

Routine UI_Manager::LevelEnd() {
    TweenSystem* tw = tweens();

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
        // The win is saved before the step lands on the bar: that save must already hold the step.
        if (Image* tint = progressTint.get())
            if (LevelManager* lm = LevelManager::Instance.get())
                lm->BonusStepComing(std::clamp(tint->fillAmount - kBonusProgressStep, 0.0f, 1.0f));
        co_await waitSeconds(kStepSeconds);
        startRoutine(BonusProgressStep());
    }
    co_await waitSeconds(kStepSeconds);
    // Without the bonus step the earned cash joins the total in this same frame: save after it, so
    // that the stored total holds the level's cash.
    co_await endOfFrame();

    // 5. The save and the score board. The progress step is still filling: the icon's pop sees the
    //    progress the level began with, the save the step's result.
    GameSession* gs = session();
    if (gs && gs->bonusProgress <= 0)
        if (Image* icon = progressIcon.get())
            if (SceneObject* parent = icon->object().parent())
                pop(*parent, parent->localScale(), kIconPopSeconds, false);
    if (LevelManager* lm = LevelManager::Instance.get()) lm->SaveGame();
    GoToScoreboard(kBoardFadeIn);
    co_await waitSeconds(kStepSeconds);

    // 6. The continue control.
    if (Button* b = tapToContinueBtn.get())
        if (SceneObject* parent = b->object().parent()) parent->setActive(true);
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

    // 3. The game takes the new progress.
    GameSession* gs = session();
    if (Image* t = progressTint.get(); t && gs) gs->bonusProgress = t->fillAmount;
    if (LevelManager* lm = LevelManager::Instance.get()) lm->BonusStepLanded();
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

    // 3. The total counts up by as much over the same time. The pay and the move on are stored in
    //    one save, in the frame the pay joins the total.
    UpdateCash(cash, kEarnedCountSeconds, false);
    if (LevelManager* lm = LevelManager::Instance.get()) lm->SaveWonLevel();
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

void UI_Manager::Continue() {
    // One level end moves on once: a second tap while the board fades would skip a level.
    if (continued_) return;
    continued_ = true;
    GameSession* gs = session();
    if (interstitialReady()) {
        if (gs)
            gs->video_ads_available_void("video_ads_available", "interstitial", "The_end_level", "success",
                                         true);
        setTrigger("NextScene");
        // The ad controller moves on when the advertisement closes.
        if (ADController* ads = ADController::Instance.get()) ads->ShowInterstitial();
        object().setActive(false);
        return;
    }
    if (gs)
        gs->video_ads_available_void("video_ads_available", "interstitial", "The_end_level", "not_available",
                                     false);
    startRoutine(FadeOutToNextLevel());
}

Routine UI_Manager::FadeOutToNextLevel() {
    TweenSystem* tw = tweens();

    // 1. The camera moves on; the board, the banner and the bonus display fade away.
    setTrigger("NextScene");
    startRoutine(ScoreBoardOut());
    if (FadeGroup* g = levelClearedCanv.get(); g && tw)
        tweenAlpha(*tw, *g, 0, kBannerFadeOut).onComplete([group = levelClearedCanv] {
            setShown(group, false);
        });
    if (FadeGroup* g = bonusProgrCanv.get(); g && tw) tweenAlpha(*tw, *g, 0, kBonusFadeOut);

    // 2. The counter fades last (no other fade of it stops this one); without it or without tweens
    //    there is nothing to wait for.
    stopCoinsFade();
    FadeGroup* coins = coinsCanv.get();
    if (coins && tw && co_await tweenAlpha(*tw, *coins, 0, kCounterFadeOut) == TweenEnd::Stopped) co_return;

    // 3. The next level.
    GameSession* s = GameSession::Instance.get();
    if (LevelManager* lm = s ? s->lvlManager.get() : nullptr) lm->NextScene();
}

void UI_Manager::GoShopping() {
    startRoutine(ScoreBoardOut());
    if (ShopManager* shop = shopMng.get()) shop->ActivateShop();
}

// ---- Bonus plants ----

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
    HideStartButtons(false);
    setTrigger("Score");
    if (Image* img = bonusPlantImg.get())
        if (chosenBonusFoliage) img->picture = chosenBonusFoliage->sprite;
    GameSession* gs = session();
    if (TimeManager* tm = gs ? gs->timeManager.get() : nullptr) tm->StopTime();
    setShown(ADCanvas, true);
    bonusAD = true;
}

void UI_Manager::ShowRewardedAD() {
    ADController* ads = ADController::Instance.get();
    bool ready = ads && ads->isReady(ads->BonusAD);
    if (GameSession* gs = session())
        gs->video_ads_available_void("video_ads_started", "rewarded", "get_item_in_store",
                                     ready ? "success" : "not_available", ready);
    if (ads) ads->ShowRewardedAD();
}

void UI_Manager::BonusOfferClose() {
    // Once per offer: a second close would pass over the next plant unseen.
    if (!bonusAD) return;
    setShown(ADCanvas, false);
    setTrigger("ScoreModeOut");
    bonusAD = false;
    GameSession* gs = session();
    if (gs) {
        gs->bonusProgress = 1;
        gs->bonusID += 1;
    }
    if (LevelManager* lm = LevelManager::Instance.get()) lm->SaveGame();
    if (TimeManager* tm = gs ? gs->timeManager.get() : nullptr) tm->StartTime();
}

// ---- Helpers ----

TweenSystem* UI_Manager::tweens() const {
    return TweenSystem::of(world());
}

GameSession* UI_Manager::session() const {
    if (GameSession* gs = gameSession.get()) return gs;
    return GameSession::Instance.get();
}

int UI_Manager::levelsPlayed() const {
    GameSession* gs = session();
    LevelManager* lm = gs ? gs->lvlManager.get() : nullptr;
    if (!lm) lm = LevelManager::Instance.get();
    return lm ? lm->levelsPlayed : 0;
}

void UI_Manager::setTrigger(const char* name) {
    if (Animator* a = camAnim.get()) a->setTrigger(name);
}

void UI_Manager::findCameraAnimator() {
    if (Camera* cam = Camera::main(world()))
        if (auto* a = cam->object().getComponent<Animator>()) {
            camAnim = a->handle<Animator>();
            return;
        }
    // Without a renderer there are no registered cameras; the tag still names the main one.
    for (Animator* a : world().findComponents<Animator>())
        if (a->object().compareTag("MainCamera")) {
            camAnim = a->handle<Animator>();
            return;
        }
}

void UI_Manager::fadeCoins(float to, float duration) {
    FadeGroup* g = coinsCanv.get();
    TweenSystem* tw = tweens();
    if (!g) return;
    stopCoinsFade();
    if (!tw) {
        g->alpha = to;
        return;
    }
    coinsFade_ = tweenAlpha(*tw, *g, to, duration).id();
}

void UI_Manager::stopCoinsFade() {
    if (TweenSystem* tw = tweens()) tw->stop(coinsFade_);
    coinsFade_ = {};
}

void UI_Manager::pop(SceneObject& obj, glm::vec3 base, float duration, bool restore) {
    TweenSystem* tw = tweens();
    if (!tw) return;
    Tween& t =
        tw->scale(obj, base * kPopScale, duration).setEase(Ease::InOutSine).setLoops(2, LoopType::Yoyo);
    if (restore)
        t.onComplete([o = obj.handle(), base] {
            if (SceneObject* s = o.get()) s->setLocalScale(base);
        });
}

} // namespace bramble
