// The HUD over a real level: it comes with the first shot, its pause control opens the pause screen
// without firing, and its dots and count follow the stages to the win.
#include "ui/PlayHud.h"
#include "enemies/EnemyController.h"
#include "game/GameModule.h"
#include "platform/audio/AudioCapture.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiRect.h"
#include "stage/StageController.h"
#include "support/HeadlessWorld.h"
#include "ui/PauseMenu.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

using Dot = PlayHud::Dot;

struct HudLevel {
    HeadlessWorld h;
    PlayHud* hud = nullptr;
    StageController* stage = nullptr;
    std::shared_ptr<AudioCapture> audio = std::make_shared<AudioCapture>();

    // The boot scene opens the level as at a start of the app (the slow-motion opening belongs to the
    // first level it loads), with the onboarding hints, which slow the game down, already behind.
    explicit HudLevel(int level) {
        registerGameTypes(TypeRegistry::global());
        h->setService<AudioService>(audio);
        h.store().setInt("Current lvl", level);
        h.store().setInt("LevelsPlayed", 10);
        EXPECT_TRUE(h.useGameScenes());
        h->loadScene(0);
        for (int f = 0; f < 30 && !stage; ++f) {
            h.frames(1);
            stage = h->findComponent<StageController>();
        }
        h.run(1); // past the opening
        hud = h->findComponent<PlayHud>();
        EXPECT_EQ(h->activeScene()->name(), "Level_" + std::to_string(level));
    }
    Input& input() { return *h->system<Input>(); }
    glm::vec2 toWindow(glm::vec2 canvas) { return canvas * (input().screenSize() / glm::vec2(1080, 1920)); }
    UiBox rectOf(const std::string& name) {
        SceneObject* o = h->findObject(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<UiRect>()->canvasRect() : UiBox{};
    }
    void tap(glm::vec2 canvasPoint) {
        input().tap(toWindow(canvasPoint));
        h.frames(2);
    }
    // Low in the middle: the floor in front of the player, where a first shot lands.
    void startPlay() {
        tap({540, 500});
        h.run(0.5);
    }
    void killStage() {
        for (auto& e : stage->currentEnemies)
            if (EnemyController* enemy = e.get()) enemy->Kill(false, false);
    }
    int seeds() { return audio->count("shot"); } // every launch makes its sound
};

TEST(PlayHud, ComesWithTheFirstShotAndItsPauseControlPausesWithoutFiring) {
    HudLevel l(1);
    ASSERT_TRUE(l.hud && l.stage);
    EXPECT_FALSE(l.hud->shown());
    EXPECT_EQ(l.h->findObject("PauseButton"), nullptr) << "not on the start screen";

    l.startPlay();
    ASSERT_TRUE(l.stage->gameStarted);
    EXPECT_TRUE(l.hud->shown());
    UiBox pause = l.rectOf("PauseButton");
    EXPECT_GE(std::min(pause.size().x, pause.size().y), 140);
    EXPECT_LT(pause.min.x, 100);
    EXPECT_GT(pause.max.y, 1800) << "in a top corner";

    // A wall over the whole view, so that a tap anywhere has something to fire at (the sky has not).
    Camera* cam = Camera::main(l.h.world());
    ASSERT_NE(cam, nullptr);
    SceneObject* wall = l.h->createObject("Wall");
    wall->setPosition(cam->object().position() + cam->object().rotation() * glm::vec3(0, 0, 3));
    wall->setRotation(cam->object().rotation());
    wall->addComponent<BoxCollider>()->size = {40, 40, 0.2f};
    l.h.run(1.2); // past the shooter's cooldown
    int before = l.seeds();
    l.tap(pause.center());
    auto* menu = l.h->findComponent<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(l.h->levelPaused());
    EXPECT_NE(l.h->findObject("PauseCanv"), nullptr);
    l.tap(l.rectOf("ResumeButton").center());
    EXPECT_FALSE(menu->isOpen());
    l.h.run(0.3);
    EXPECT_EQ(l.seeds(), before) << "neither tap fired a seed";

    l.tap({540, 500}); // the game's taps still fire
    l.h.run(0.3);
    EXPECT_EQ(l.seeds(), before + 1);
}

// Stage after stage: the current dot, those done and those to come, and the enemies still standing,
// down to the win, when the HUD gives the screen to the level end.
TEST(PlayHud, DotsAndTheEnemiesLeftFollowTheStages) {
    HudLevel l(2);
    ASSERT_TRUE(l.hud && l.stage);
    int stages = int(l.stage->stageEnemies.size());
    ASSERT_EQ(stages, 3);
    l.startPlay();
    EXPECT_EQ(l.h->findObject("StageDots")->children().size(), size_t(stages));

    for (int s = 0; s < stages; ++s) {
        SCOPED_TRACE(s);
        ASSERT_EQ(l.stage->currentStage, s);
        std::vector<Dot> want(size_t(stages), Dot::ToCome);
        for (int i = 0; i < s; ++i)
            want[size_t(i)] = Dot::Done;
        want[size_t(s)] = Dot::Current;
        EXPECT_EQ(l.hud->dots(), want);
        int total = int(l.stage->currentEnemies.size());
        ASSERT_GT(total, 1);
        EXPECT_EQ(l.hud->enemiesShown(), total);

        l.stage->currentEnemies.front()->Kill(false, false);
        l.h.frames(1);
        EXPECT_EQ(l.hud->enemiesShown(), total - 1) << "at once, not at the stage's next check";

        l.killStage();
        l.h.frames(1);
        EXPECT_EQ(l.hud->enemiesShown(), 0);
        want[size_t(s)] = Dot::Done;
        EXPECT_EQ(l.hud->dots(), want) << "the stage is done while the camera waits";
        for (int f = 0; f < 60 * 8 && l.stage->currentStage == s && l.hud->shown(); ++f)
            l.h.frames(1);
        l.h.frames(1); // the HUD reads the stage that began this frame on the next
    }
    EXPECT_FALSE(l.hud->shown()) << "the win hides it";
    l.h.run(0.5);
    EXPECT_EQ(l.h->findObject("HudCanv"), nullptr);
}

} // namespace
} // namespace bramble::testing
