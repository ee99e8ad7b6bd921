#include "ui/RewardCard.h"

#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiTweens.h"

namespace bramble {

namespace {
constexpr float kSmallScale = 0.85f; // the card grows from this as it comes and shrinks towards it as it goes
} // namespace

void RewardCard::declareSettings(Settings<RewardCard>& s) {
    s.add("panel", &RewardCard::panel)
        .add("picture", &RewardCard::picture)
        .add("message", &RewardCard::message)
        .add("inSeconds", &RewardCard::inSeconds, SettingRange::above(0))
        .add("holdSeconds", &RewardCard::holdSeconds, SettingRange::atLeast(0))
        .add("outSeconds", &RewardCard::outSeconds, SettingRange::above(0));
}

bool RewardCard::showing() const {
    FadeGroup* g = panel.get();
    return g && g->object().activeSelf();
}

void RewardCard::Show(const std::string& text, const std::string& pictureName) {
    FadeGroup* g = panel.get();
    if (!g) return;
    if (TextLabel* t = message.get()) t->setText(text);
    if (Image* p = picture.get()) p->picture = pictureName;
    stopRoutine(present_);
    present_ = startRoutine(Present());
}

Routine RewardCard::Present() {
    FadeGroup* g = panel.get();
    if (!g) co_return;
    SceneObject& card = g->object();
    TweenSystem* tw = TweenSystem::of(world());
    if (tw) {
        tw->stop(fade_);
        tw->stop(grow_);
    }
    if (!card.activeSelf()) { // a new card; one still showing eases on from where it is
        g->alpha = 0;
        card.setLocalScale(glm::vec3(kSmallScale));
        card.setActive(true);
    }
    if (!tw) { // no tweens: shown plainly for its time
        g->alpha = 1;
        card.setLocalScale(glm::vec3(1));
        co_await waitRealSeconds(double(inSeconds + holdSeconds + outSeconds));
        card.setActive(false);
        co_return;
    }
    // 1. In: fades up and grows to its size with a small overshoot.
    grow_ = tw->scale(card, 1.0f, inSeconds).setEase(Ease::OutBack).setUseRealTime().id();
    Tween& in = tweenAlpha(*tw, *g, 1, inSeconds).setEase(Ease::OutQuad).setUseRealTime();
    fade_ = in.id();
    if (co_await in == TweenEnd::Stopped) co_return;
    // 2. A moment to read it.
    co_await waitRealSeconds(double(holdSeconds));
    // 3. Out, then hidden until the next one.
    grow_ = tw->scale(card, kSmallScale, outSeconds).setEase(Ease::InQuad).setUseRealTime().id();
    Tween& out = tweenAlpha(*tw, *g, 0, outSeconds).setEase(Ease::InQuad).setUseRealTime();
    fade_ = out.id();
    if (co_await out == TweenEnd::Stopped) co_return;
    card.setActive(false);
}

} // namespace bramble
