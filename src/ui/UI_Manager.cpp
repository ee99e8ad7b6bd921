#include "ui/UI_Manager.h"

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
#include "ui/CanvasMoves.h"
#include "ui/CoinFlight.h"
#include "ui/InterfaceSwitches.h"
#include "ui/ShopManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace bramble {

namespace {

constexpr float kPopScale = 1.4f; // how far a pop swells what it pops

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
    bindAction(handle(), "GoShopping", [this] { GoShopping(); });
    bindAction(handle(), "GiveCash", [this] { GiveCash(); });
    // The level end and the bonus offer await these controls' presses themselves; the names stay
    // bound because the interface's files (and the bot) name the controls by them.
    for (const char* awaited : {"Continue", "ShowRewardedAD", "BonusOfferClose"})
        bindAction(handle(), awaited, [] {});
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
    // Both labels are refreshed only during a count. At level end addedCash runs down while
    // newCash runs up, so one flag serves the two of them.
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
    // A fade-out left from an earlier count would go on lowering the alpha, so it is stopped
    // before the counter is made fully visible.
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

// ---- Helpers ----

TweenSystem* UI_Manager::tweens() const {
    return TweenSystem::of(world());
}

GameSession* UI_Manager::session() const {
    // The global instance serves calls made before onStart has stored the handle, or after the
    // stored session is gone.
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
    // Leaves camAnim as it was when neither search finds an animator, and setTrigger then does
    // nothing. That lets onCreate try early and onStart try again.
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
    // Forgets the id, so a later stop isn't aimed at a fade that has already been dealt with.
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
