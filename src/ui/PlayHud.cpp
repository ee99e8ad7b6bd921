#include "ui/PlayHud.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"
#include "stage/StageController.h"

#include <string>

namespace bramble {

namespace {
constexpr float kDotChangeSeconds = 0.25f;
constexpr float kCountPopScale = 1.2f;
constexpr float kCountPopSeconds = 0.12f;
} // namespace

StageController* PlayHud::stage() const {
    GameSession* gs = GameSession::Instance.get();
    return gs ? gs->stageController.get() : nullptr;
}

void PlayHud::onStart() {
    if (FadeGroup* g = hudCanv.get()) {
        g->alpha = 0;
        g->object().setActive(false);
    }
    if (GameSession* gs = GameSession::Instance.get())
        gs->level_finish.add(*this, [this] {
            finished_ = true;
            show(false);
        });
}

void PlayHud::onUpdate() {
    StageController* sc = stage();
    if (!sc || finished_) return;
    if (!shown_ && sc->gameStarted) show(true);
    if (shown_) refresh(*sc);
}

void PlayHud::show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    FadeGroup* g = hudCanv.get();
    if (!g) return;
    if (on) {
        if (StageController* sc = stage(); sc && dotImages_.empty()) buildDots(int(sc->stageEnemies.size()));
        g->object().setActive(true);
    }
    TweenSystem* tw = TweenSystem::of(world());
    auto done = [group = hudCanv, on] {
        if (FadeGroup* f = group.get()) {
            f->alpha = on ? 1 : 0;
            f->object().setActive(on);
        }
    };
    if (!tw || fadeSeconds <= 0) return done();
    tw->stopAll(g->object());
    tweenAlpha(*tw, *g, on ? 1 : 0, fadeSeconds).onComplete(done);
}

void PlayHud::buildDots(int stages) {
    UiRect* row = stageDots.get();
    if (!row || stages <= 0) return;
    float step = dotSize + dotGap;
    float width = float(stages - 1) * step + dotSize + 2 * dotsPadding;
    row->size.x = width;
    for (int i = 0; i < stages; ++i) {
        SceneObject* dot = world().createObject("StageDot" + std::to_string(i), &row->object());
        auto* r = dot->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = glm::vec2(0, 0.5f);
        r->size = glm::vec2(dotSize);
        r->anchoredPosition = {dotsPadding + dotSize / 2 + float(i) * step, 0};
        auto* image = dot->addComponent<Image>();
        image->picture = "circle";
        image->color = toComeColor;
        image->raycastTarget = false;
        dotImages_.push_back(image->handle<Image>());
        dots_.push_back(Dot::ToCome);
    }
}

int PlayHud::enemiesStanding(const StageController& stage) {
    int n = 0;
    for (const auto& h : stage.currentEnemies)
        if (const EnemyController* e = h.get(); e && !e->isDead) ++n;
    return n;
}

void PlayHud::refresh(const StageController& sc) {
    int left = enemiesStanding(sc);
    TweenSystem* tw = TweenSystem::of(world());
    if (left != enemiesShown_) {
        bool first = enemiesShown_ < 0;
        enemiesShown_ = left;
        if (TextLabel* t = enemiesLeftText.get()) t->setText(std::to_string(left));
        if (UiRect* panel = enemiesLeft.get(); panel && tw && !first) {
            tw->stopAll(panel->object());
            panel->setScale(glm::vec2(1));
            tweenScale(*tw, *panel, glm::vec2(kCountPopScale), kCountPopSeconds)
                .setEase(Ease::OutSine)
                .setLoops(2, LoopType::Yoyo);
        }
    }
    // The stage being played is done once nothing of it stands, while the camera still waits there.
    for (size_t i = 0; i < dotImages_.size(); ++i) {
        int index = int(i);
        Dot d = index < sc.currentStage   ? Dot::Done
                : index > sc.currentStage ? Dot::ToCome
                : left == 0               ? Dot::Done
                                          : Dot::Current;
        if (d == dots_[i]) continue;
        dots_[i] = d;
        Image* image = dotImages_[i].get();
        if (!image) continue;
        Color c = d == Dot::Done ? doneColor : d == Dot::Current ? currentColor : toComeColor;
        glm::vec2 scale(d == Dot::Current ? currentScale : 1);
        UiRect* r = image->object().getComponent<UiRect>();
        if (!tw || !r) {
            image->color = c;
            if (r) r->setScale(scale);
            continue;
        }
        tw->stopAll(image->object());
        tweenColor(*tw, *image, c, kDotChangeSeconds);
        tweenScale(*tw, *r, scale, kDotChangeSeconds).setEase(Ease::OutBack);
    }
}

} // namespace bramble
