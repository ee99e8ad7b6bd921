/*
 * Shows a banner when the count of failed saves rises and hides it once a deadline has passed. The
 * per-frame update compares the count with the last one it reacted to, builds the banner's objects
 * on the first failure, and afterwards just switches them on and off. The deadline is kept in the
 * world's real time.
 */
#include "SaveNotice.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace bramble {

namespace {

SceneObject* makeNotice(World& world) {
    SceneObject* root = world.createObject("SaveNotice");
    root->addComponent<Canvas>()->sortOrder = 1000; // above every game interface
    SceneObject* band = world.createObject("Band", root);
    auto* r = band->addComponent<UiRect>();
    // At the bottom: the cash counter and the level banners live at the top.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->size = {0, 120};
    band->addComponent<Image>()->color = Color{0.1f, 0.1f, 0.1f, 0.8f};
    SceneObject* text = world.createObject("Text", band);
    text->addComponent<UiRect>()->stretchToParent();
    auto* label = text->addComponent<TextLabel>();
    label->text = "Progress could not be saved";
    label->fontSize = 52;
    label->bold = true;
    root->keepAcrossLoads();
    return root;
}

} // namespace

void SaveNotice::update(World& world, int failedSaves) {
    double now = world.time().realTime();
    // A jump from 2 to 5 between two calls shows one notice, and a further failure while it is up
    // moves the deadline on.
    if (failedSaves > seen_) {
        seen_ = failedSaves;
        hideAt_ = now + kSeconds;
        if (!notice_) notice_ = makeNotice(world)->handle();
        notice_->setActive(true);
    }
    if (notice_ && notice_->activeSelf() && now >= hideAt_) notice_->setActive(false);
}

bool SaveNotice::shown() const {
    return notice_ && notice_->activeSelf();
}

} // namespace bramble
