#include "ui/ShopSlot.h"

#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiActions.h"
#include "ui/ShopManager.h"

namespace bramble {

namespace {

void show(const Handle<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.get()) s->setActive(shown);
}

} // namespace

void ShopSlot::onCreate() {
    if (SceneObject* b = borderObject()) baseBorderScale = b->localScale();
    if (TextLabel* t = nameText.get()) t->setText(itemName);
    bindAction(handle(), "SelectItem", [this] {
        if (auto* shop = object().getComponentInParent<ShopManager>()) shop->SelectItem(*this);
    });
}

void ShopSlot::onEnable() {
    // The first match wins: a used item gets its check mark even when it is also purchased, and a
    // bonus item hides only while it is neither used nor purchased.
    if (isUsed)
        show(check, true);
    else if (isPurchased)
        return;
    else if (isBonus)
        object().setActive(false);
    else
        show(tint, true);
}

SceneObject* ShopSlot::borderObject() const {
    Image* b = border.get();
    return b ? &b->object() : nullptr;
}

void ShopSlot::Select() {
    if (isSelected) return;
    TweenSystem* tw = TweenSystem::of(world());
    if (SceneObject* b = borderObject(); b && tw)
        tw->scale(*b, baseBorderScale * 1.1f, 0.7f).setEase(Ease::OutSine).setLoops(-1, LoopType::Yoyo);
    if (!isPurchased) show(tint, false);
    isSelected = true;
}

void ShopSlot::RandomSelect() {
    TweenSystem* tw = TweenSystem::of(world());
    SceneObject* b = borderObject();
    if (!b || !tw) return;
    tw->scale(*b, baseBorderScale * 1.1f, 0.1f)
        .setEase(Ease::OutSine)
        .setLoops(2, LoopType::Yoyo)
        .onComplete([o = b->handle(), base = baseBorderScale] {
            if (SceneObject* s = o.get()) s->setLocalScale(base);
        });
}

void ShopSlot::Deselect() {
    if (!isSelected) return;
    TweenSystem* tw = TweenSystem::of(world());
    if (SceneObject* b = borderObject()) {
        if (tw) {
            // The pulse loops without end, so it has to stop before the way back to the base scale
            // starts.
            tw->stopAll(*b);
            tw->scale(*b, baseBorderScale, 0.5f);
        } else {
            b->setLocalScale(baseBorderScale);
        }
    }
    if (!isPurchased) show(tint, true);
    isSelected = false;
}

void ShopSlot::Purchase() {
    if (TweenSystem* tw = TweenSystem::of(world())) {
        glm::vec3 base = object().localScale();
        tw->scale(object(), base * 1.3f, 0.25f)
            .setEase(Ease::OutSine)
            .setLoops(2, LoopType::Yoyo)
            .onComplete([o = object().handle(), base] {
                if (SceneObject* s = o.get()) s->setLocalScale(base);
            });
    }
    show(tint, false);
    isPurchased = true;
}

void ShopSlot::Check() {
    isUsed = true;
    show(check, true);
}

void ShopSlot::Uncheck() {
    isUsed = false;
    show(check, false);
}

} // namespace bramble
