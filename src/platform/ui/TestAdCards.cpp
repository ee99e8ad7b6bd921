#include "platform/ui/TestAdCards.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/services/TestAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

#include <cmath>
#include <string>

namespace bramble {

namespace {

// Equal anchors pin the rectangle to one point of its parent, so it keeps the given size whatever
// the parent's size; pos is the offset from that point.
UiRect* place(SceneObject* o, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
    auto* r = o->addComponent<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->size = size;
    r->anchoredPosition = pos;
    return r;
}

// borderScale sets how large the corners come out: the panel's 1.5 draws them nearly twice the
// size of the banner's 0.8.
Image* rounded(SceneObject* o, Color c, float borderScale) {
    auto* i = o->addComponent<Image>();
    i->picture = "rounded";
    i->type = Image::Type::Sliced;
    i->borderScale = borderScale;
    i->color = c;
    return i;
}

// Every text starts with the dark outline; callers that want plain text on a light background
// switch the effect off afterwards.
TextLabel* text(World& w, SceneObject* parent, const char* name, const std::string& s, float size,
                glm::vec2 anchor, glm::vec2 rect, glm::vec2 pos, bool bold) {
    SceneObject* o = w.persistentScene().createObject(name, parent);
    place(o, anchor, rect, pos);
    auto* t = o->addComponent<TextLabel>();
    t->text = s;
    t->fontSize = size;
    t->bold = bold;
    t->effect = TextLabel::Effect::Outline;
    t->effectColor = Color(0.05f, 0.05f, 0.15f, 0.6f);
    return t;
}

} // namespace

TestAdNetwork* TestAdCards::network() const {
    // Null when the world has no network service or uses another kind of network, which makes the
    // callers do nothing.
    return dynamic_cast<TestAdNetwork*>(world_->service<AdNetwork>());
}

void TestAdCards::build() {
    World& w = *world_;
    Scene& scene = w.persistentScene();
    SceneObject* root = scene.createObject("TestAdCanvas");
    root->addComponent<Canvas>()->sortOrder = kCardSortOrder;
    root_ = root->handle();
    SceneObject* bannerRoot = scene.createObject("TestAdBannerCanvas");
    bannerRoot->addComponent<Canvas>()->sortOrder = kBannerSortOrder;
    bannerRoot_ = bannerRoot->handle();

    // The banner strip at the bottom centre.
    constexpr float height = TestAdNetwork::kBannerHeight;
    SceneObject* banner = scene.createObject("TestAdBanner", bannerRoot);
    place(banner, {0.5f, 0}, {960, height}, {0, TestAdNetwork::kBannerMargin + height / 2});
    rounded(banner, Color(0.97f, 0.97f, 1, 0.97f), 0.8f);
    TextLabel* bannerText = text(w, banner, "TestAdBannerText", "Test banner advertisement", 50, {0.5f, 0.5f},
                                 {900, 110}, {0, 0}, true);
    bannerText->color = Color(0.25f, 0.3f, 0.45f);
    bannerText->effect = TextLabel::Effect::None;
    banner_ = banner->handle();

    // The card: a dark full-screen backdrop that catches every tap, a coloured panel, a close control.
    SceneObject* card = scene.createObject("TestAdCard", root);
    card->addComponent<UiRect>()->stretchToParent();
    card->addComponent<Image>()->color = Color(0.05f, 0.06f, 0.1f, 0.96f);
    card_ = card->handle();
    SceneObject* panel = scene.createObject("TestAdPanel", card);
    place(panel, {0.5f, 0.5f}, {900, 1300}, {0, -40});
    panel_ = rounded(panel, Color(0.98f, 0.55f, 0.24f), 1.5f)->handle<Image>();
    text(w, panel, "TestAdBadge", "TEST ADVERTISEMENT", 64, {0.5f, 1}, {840, 120}, {0, -110}, true);
    title_ =
        text(w, panel, "TestAdTitle", "", 96, {0.5f, 1}, {840, 160}, {0, -300}, true)->handle<TextLabel>();
    text(w, panel, "TestAdBody", "This card stands in for a real advertisement.", 48, {0.5f, 0.5f},
         {760, 200}, {0, 80}, false);
    countdown_ = text(w, panel, "TestAdCountdown", "", 150, {0.5f, 0.5f}, {760, 220}, {0, -200}, true)
                     ->handle<TextLabel>();
    note_ = text(w, panel, "TestAdNote", "", 52, {0.5f, 0}, {800, 120}, {0, 130}, false)->handle<TextLabel>();

    SceneObject* close = scene.createObject("TestAdClose", card);
    place(close, {1, 1}, {280, 140}, {-190, -130});
    rounded(close, Color(1, 1, 1, 0.95f), 1.0f);
    auto* button = close->addComponent<Button>();
    button->onClick.add(*button, [this] {
        if (TestAdNetwork* n = network()) n->close();
    });
    TextLabel* closeText =
        text(w, close, "TestAdCloseText", "CLOSE", 64, {0.5f, 0.5f}, {260, 130}, {0, 0}, true);
    closeText->color = Color(0.15f, 0.15f, 0.2f);
    closeText->effect = TextLabel::Effect::None;
    close_ = close->handle();

    card->setActive(false);
    banner->setActive(false);
}

void TestAdCards::lateUpdate() {
    TestAdNetwork* n = network();
    if (!n) return;
    auto c = n->card();
    // Once the canvas exists the update goes on even with nothing to show, because it must still
    // hide a card or banner that has ended.
    if (!root_ && !c && !n->bannerShown()) return; // nothing to draw yet
    if (!root_) build();
    if (SceneObject* b = banner_.get()) b->setActive(n->bannerShown());
    SceneObject* card = card_.get();
    if (!card) return;
    card->setActive(c.has_value());
    if (!c) return;
    bool rewarded = c->format == AdFormat::Rewarded;
    if (Image* p = panel_.get())
        p->color = rewarded ? Color(0.47f, 0.36f, 0.95f) : Color(0.98f, 0.55f, 0.24f);
    if (TextLabel* t = title_.get()) t->setText(rewarded ? "Rewarded video" : "Interstitial");
    // Rounded up so that a running countdown doesn't show 0: 4.2 seconds left reads 5, and 0.1
    // reads 1.
    int seconds = int(std::ceil(c->secondsLeft));
    // closeShown, not the number, ends the countdown: a rewarded card then reads "Done!" and an
    // interstitial goes blank.
    if (TextLabel* t = countdown_.get())
        t->setText(c->closeShown ? (rewarded ? "Done!" : "") : std::to_string(seconds));
    if (TextLabel* t = note_.get())
        t->setText(rewarded ? (c->closeShown ? "Reward earned" : "Watch to the end for the reward")
                            : (c->closeShown ? "" : "Close in " + std::to_string(seconds) + " s"));
    if (SceneObject* x = close_.get()) x->setActive(c->closeShown);
}

std::optional<glm::vec2> TestAdCards::closeControl() const {
    SceneObject* x = close_.get();
    // The control counts as present only while it and everything above it are active, so a hidden
    // card gives no position.
    if (!x || !x->activeInHierarchy()) return std::nullopt;
    auto* r = x->getComponent<UiRect>();
    const Canvas* canvas = nullptr;
    UiPlacement p = uiPlacementOf(*x, &canvas);
    if (!r || !canvas) return std::nullopt;
    // The fallback size must match InterfaceSystem::screenSize, or the point would miss the
    // control in worlds without Input.
    glm::vec2 screen =
        world_->system<Input>() ? world_->system<Input>()->screenSize() : glm::vec2(1080, 1920);
    // Canvas units to window pixels, the reverse of the division in raycast: centre (890, 1790) at
    // scale 0.5 gives (445, 895).
    return p.canvasRect().center() * canvas->scaleFactor(screen);
}

bool TestAdCards::cardShown() const {
    // An empty handle, as before the first build, counts as not shown.
    SceneObject* c = card_.get();
    return c && c->activeInHierarchy();
}

bool TestAdCards::bannerShown() const {
    SceneObject* b = banner_.get();
    return b && b->activeInHierarchy();
}

} // namespace bramble
