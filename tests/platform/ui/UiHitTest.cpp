#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiActions.h"

#include <gtest/gtest.h>

namespace bramble::testing {

namespace {

// Two overlapping panels; the later sibling ("Front") draws on top. A point in both, one only in Back.
struct Overlap : UiFixture {
    SceneObject* back = rect("Back", nullptr, {400, 400}, {-100, 0});
    SceneObject* front = rect("Front", nullptr, {400, 400}, {100, 0});
    Image* backImage = back->addComponent<Image>();
    Image* frontImage = front->addComponent<Image>();
    glm::vec2 both{540, 960}, backOnly{300, 960}, nowhere{540, 100};

    Component* hit(glm::vec2 p) { return ui().raycast(p); }
};

// A counter component offering a named operation, as game components do.
struct Counter : Component {
    int clicks = 0;
    void onCreate() override {
        bindAction(handle(), "Continue", [this] { ++clicks; });
    }
};

} // namespace

TEST(UiHitTest, TopmostTargetWinsAndFadeGroupsDecideWhatBlocks) {
    Overlap f;
    EXPECT_EQ(f.hit(f.both), f.frontImage);
    EXPECT_EQ(f.hit(f.backOnly), f.backImage);
    EXPECT_EQ(f.hit(f.nowhere), nullptr);
    EXPECT_FALSE(f.ui().pointerOverInterface(f.nowhere));

    // Reordering siblings reorders hits.
    f.front->setAsFirstSibling();
    EXPECT_EQ(f.hit(f.both), f.backImage);
    f.front->setAsLastSibling();

    struct Case {
        const char* name;
        float alpha;
        bool blocks;
        bool frontHit;
    };
    const Case cases[] = {
        {"visible, blocking", 1, true, true},
        {"faded out but still blocking (an invisible shield)", 0, true, true},
        {"faded out and blocking nothing: ignored", 0, false, false},
        {"visible but letting the pointer through", 1, false, false},
    };
    // The group sits on a parent of Front so that it also covers what is nested below.
    SceneObject* holder = f.w.object("Holder", f.canvas);
    f.front->setParent(holder, false);
    auto* group = holder->addComponent<FadeGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->alpha = c.alpha;
        group->blocksInput = c.blocks;
        EXPECT_EQ(f.hit(f.both), c.frontHit ? static_cast<Component*>(f.frontImage) : f.backImage);
    }
    group->blocksInput = true;

    f.frontImage->raycastTarget = false;
    EXPECT_EQ(f.hit(f.both), f.backImage);
    f.frontImage->raycastTarget = true;
    holder->setActive(false);
    EXPECT_EQ(f.hit(f.both), f.backImage);
}

TEST(UiHitTest, PressingAButtonCallsItsBoundOperationsOnlyWhenReleasedOverIt) {
    Overlap f;
    auto* button = f.front->addComponent<Button>();
    auto* counter = f.w.object("Game")->addComponent<Counter>();
    button->bindClick(counter->handle(), "Continue");
    int codeClicks = 0;
    button->onClick.add(*counter, [&] { ++codeClicks; });

    auto press = [&](glm::vec2 down, glm::vec2 up) {
        f.input().pushDown(down);
        f.input().pushUp(up);
        f.w.frames(2);
    };
    press(f.both, f.both);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(codeClicks, 1);

    press(f.both, f.nowhere);  // slid off: cancelled
    press(f.backOnly, f.both); // went down elsewhere
    EXPECT_EQ(counter->clicks, 1);

    // A group that turns presses off still catches the pointer, so the game ignores that tap.
    auto* group = f.front->addComponent<FadeGroup>();
    group->interactable = false;
    press(f.both, f.both);
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_TRUE(f.ui().pointerOverInterface(f.both));
    group->interactable = true;

    button->interactable = false;
    press(f.both, f.both);
    EXPECT_EQ(counter->clicks, 1);
    button->interactable = true;

    // A name the target doesn't offer is reported, not silently dropped.
    button->bindClick(counter->handle(), "Nope");
    press(f.both, f.both);
    EXPECT_EQ(counter->clicks, 2);
    EXPECT_TRUE(f.w.log().containsSubstring("has no operation Nope"));

    // A target that is gone is skipped.
    counter->object().destroy();
    f.w.frames(1);
    press(f.both, f.both);
    EXPECT_EQ(codeClicks, 2);
}

} // namespace bramble::testing
