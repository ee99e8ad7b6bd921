// The pause screen on a real level scene: Escape (or the back button) stops the level, its buttons
// resume, switch the sound and quit, and the sound setting outlives the level.
#include "ui/PauseMenu.h"
#include "enemies/EnemyController.h"
#include "game/GameModule.h"
#include "platform/audio/AudioCapture.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "stage/StageController.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

struct PausedLevel {
    HeadlessWorld h;
    std::shared_ptr<AudioCapture> audio = std::make_shared<AudioCapture>();
    PauseMenu* menu = nullptr;

    explicit PausedLevel(bool soundSaved = true, int sound = 1) {
        registerGameTypes(TypeRegistry::global());
        if (soundSaved) h.store().setInt("Sound", sound);
        h->setService<AudioService>(audio);
        EXPECT_TRUE(h.useGameScenes());
        h->loadScene(0);
        h.frames(2);
        loadLevel();
    }
    void loadLevel() {
        h->loadScene("Level_1");
        h.frames(3);
        menu = h->findComponent<PauseMenu>();
    }
    Input& input() { return *h->system<Input>(); }
    // Taps the middle of a button's rectangle, as a finger would.
    void tapButton(const std::string& name) {
        SceneObject* b = h->findObject(name);
        ASSERT_NE(b, nullptr) << name;
        input().tap(b->getComponent<UiRect>()->canvasRect().center() *
                    (input().screenSize() / glm::vec2(1080, 1920)));
        h.frames(2);
    }
    std::string label(const std::string& name) {
        SceneObject* o = h->findObject(name);
        return o ? o->getComponent<TextLabel>()->text : "(hidden)";
    }
};

// Nothing in the level moves while the screen is open: game time, real time, walking enemies and
// the stage's own sequences; Resume and a second back press both let it go on from where it was.
TEST(PauseMenu, TheLevelStandsStillWhileItIsOpen) {
    PausedLevel p;
    ASSERT_NE(p.menu, nullptr);
    StageController* stage = p.h->findComponent<StageController>();
    stage->InitializeStage(); // enemies walk
    p.h.run(1.5);
    std::vector<EnemyController*> enemies = p.h->findComponents<EnemyController>();
    ASSERT_FALSE(enemies.empty());
    auto where = [&] {
        std::vector<glm::vec3> out;
        for (auto* e : enemies)
            out.push_back(e->vineGrabRB->object().position());
        return out;
    };

    for (bool resumeWithButton : {true, false}) {
        SCOPED_TRACE(resumeWithButton ? "Resume button" : "back again");
        p.input().pushBack();
        p.h.frames(1);
        ASSERT_TRUE(p.menu->isOpen());
        EXPECT_TRUE(p.h->levelPaused());
        EXPECT_NE(p.h->findObject("PauseCanv"), nullptr);
        double game = p.h->time().time(), real = p.h->time().realTime();
        auto before = where();
        p.h.frames(120);
        EXPECT_EQ(p.h->time().time(), game);
        EXPECT_EQ(p.h->time().realTime(), real);
        EXPECT_EQ(where(), before);

        if (resumeWithButton) {
            p.tapButton("ResumeButton");
        } else {
            p.input().pushBack();
            p.h.frames(1);
        }
        EXPECT_FALSE(p.menu->isOpen());
        EXPECT_FALSE(p.h->levelPaused());
        EXPECT_EQ(p.h->findObject("PauseCanv"), nullptr);
        EXPECT_NEAR(p.h->time().time(), game, 0.05) << "resumed where it was";
        p.h.run(0.5);
        EXPECT_NE(where(), before) << "the enemies walk on";
    }
    EXPECT_EQ(p.h.log().count("KILL"), 0) << "the pause taps fired no seed";
}

// Switched on the pause screen or the start screen, the setting is saved at once under its own key,
// mutes the sound, and a new level reads it back; a store without the key means sound on.
TEST(PauseMenu, TheSoundSettingIsSavedAndReadBack) {
    PausedLevel p(false);
    EXPECT_FALSE(p.audio->muted());
    EXPECT_EQ(p.audio->music, "music");
    EXPECT_EQ(p.label("StartSoundLabel"), "SOUND: ON");

    p.input().pushBack();
    p.h.frames(1);
    int saves = p.h.store().saveCount();
    p.tapButton("PauseSoundButton");
    EXPECT_EQ(p.h.store().saveCount(), saves + 1);
    EXPECT_EQ(p.h.store().saved().at("Sound"), MemoryStore::Value(0));
    EXPECT_TRUE(p.audio->muted());
    EXPECT_EQ(p.label("PauseSoundLabel"), "SOUND: OFF");
    EXPECT_TRUE(p.menu->isOpen()) << "the sound button doesn't close the screen";
    p.tapButton("ResumeButton");

    p.audio->setMuted(false); // a fresh start of the app
    p.loadLevel();
    EXPECT_TRUE(p.audio->muted());
    EXPECT_EQ(p.label("StartSoundLabel"), "SOUND: OFF");

    p.tapButton("StartSoundButton"); // on the start screen: no shot, no start
    EXPECT_EQ(p.h.store().saved().at("Sound"), MemoryStore::Value(1));
    EXPECT_FALSE(p.audio->muted());
    EXPECT_EQ(p.label("StartSoundLabel"), "SOUND: ON");
    EXPECT_FALSE(p.h->findComponent<StageController>()->gameStarted);
}

TEST(PauseMenu, QuitEndsTheAppWhichSaves) {
    PausedLevel p;
    p.input().pushBack();
    p.h.frames(1);
    p.tapButton("QuitButton");
    EXPECT_TRUE(p.h->quitRequested());
    int saves = p.h.store().saveCount();
    p.h->sendApplicationQuit(); // what the app's loop does once it ends
    EXPECT_EQ(p.h.store().saveCount(), saves + 1);
}

} // namespace
} // namespace bramble::testing
