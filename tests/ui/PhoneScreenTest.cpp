// The level's interface on the screens phones have: the reference 9:16, a tall 19.5:9 with a notch
// and a home bar, and a nearly square desktop window.
#include "game/GameModule.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "support/HeadlessWorld.h"
#include "ui/PauseMenu.h"
#include "ui/UI_Manager.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

// Every control of the start screen is inside the safe area, the level tab keeps its distance from
// the top, and a tap where a control is drawn presses it.
TEST(PhoneScreen, TheStartScreenKeepsItsControlsInsideTheSafeArea) {
    struct Case {
        const char* name;
        glm::vec2 screen;
        EdgeInsets insets;
    };
    const Case cases[] = {
        {"9:16", {540, 960}, {}},
        {"19.5:9 with a notch and a home bar", {1170, 2532}, {141, 0, 102, 0}},
        {"square window", {900, 900}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld h;
        registerGameTypes(TypeRegistry::global());
        Input& input = *h->system<Input>();
        input.setScreenSize(c.screen);
        input.setSafeInsets(c.insets);
        ASSERT_TRUE(h.useGameScenes());
        h->loadScene(0);
        h.frames(2);
        h->loadScene("Level_1");
        h.frames(3);
        h.run(0.5); // the start buttons have slid in

        SceneObject* root = h->findObject("LevelUI");
        ASSERT_NE(root, nullptr);
        const Canvas* canvas = root->getComponent<Canvas>();
        UiFrame frame = uiFrameOf(*root, canvas);
        float scale = canvas->scaleFactor(c.screen);
        auto inside = [&](const char* name, const UiBox& b) {
            SCOPED_TRACE(name);
            EXPECT_GE(b.min.x, frame.safe.min.x - 0.01f);
            EXPECT_GE(b.min.y, frame.safe.min.y - 0.01f);
            EXPECT_LE(b.max.x, frame.safe.max.x + 0.01f);
            EXPECT_LE(b.max.y, frame.safe.max.y + 0.01f);
        };
        int controls = 0;
        for (Button* b : h->findComponents<Button>())
            if (b->pressable() && b->object().activeInHierarchy()) {
                inside(b->object().name.c_str(), b->object().getComponent<UiRect>()->canvasRect());
                ++controls;
            }
        EXPECT_GE(controls, 2) << "the sound and vibration switches";
        for (const char* name : {"CoinsCanv", "LevelTab", "TapToPlay"})
            inside(name, h->findObject(name)->getComponent<UiRect>()->canvasRect());
        float tabY = h->findObject("LevelTab")->getComponent<UiRect>()->canvasRect().center().y;
        float tabRest = h->findComponent<UI_Manager>()->defaultLevelTabPos.y;
        EXPECT_NEAR(frame.safe.max.y - tabY, 1920 - tabRest, 0.05f) << "as far below the top as at 9:16";

        SceneObject* sound = h->findObject("StartSoundButton");
        input.tap(sound->getComponent<UiRect>()->canvasRect().center() * scale);
        h.frames(2);
        EXPECT_FALSE(PauseMenu::soundOn(h.world())) << "the tap landed on the switch";
    }
}

} // namespace
} // namespace bramble::testing
