// The pause screen on a real level scene: Escape (or the back button) or coming back to the app stops
// the level, its buttons resume, switch the sound and the vibration and quit, and the settings
// outlive the level.
#include "ui/PauseMenu.h"
#include "enemies/EnemyController.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/Vibrations.h"
#include "platform/audio/AudioCapture.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/haptics/HapticsCapture.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "shooting/ProjectileShooter.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

struct PausedLevel {
    HeadlessWorld h;
    std::shared_ptr<AudioCapture> audio = std::make_shared<AudioCapture>();
    std::shared_ptr<HapticsCapture> haptics = std::make_shared<HapticsCapture>();
    PauseMenu* menu = nullptr;

    explicit PausedLevel(bool soundSaved = true, int sound = 1) {
        registerGameTypes(TypeRegistry::global());
        if (soundSaved) h.store().setInt("Sound", sound);
        h->setService<AudioService>(audio);
        h->setService<HapticsService>(haptics);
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

// Going away (another tab, the home button, focus lost) during a stage opens the screen as the app
// leaves, so coming back shows it and never live play; where nothing runs it stays shut.
TEST(PauseMenu, ComingBackToAStageShowsTheScreen) {
    enum class At { StartScreen, Stage, LevelEnd, Death };
    struct Case {
        const char* name;
        At at;
        bool pauses;
    };
    for (const Case& c : {Case{"start screen", At::StartScreen, false}, Case{"stage", At::Stage, true},
                          Case{"level end", At::LevelEnd, false}, Case{"death", At::Death, false}}) {
        SCOPED_TRACE(c.name);
        PausedLevel p;
        auto* stage = p.h->findComponent<StageController>();
        if (c.at != At::StartScreen) stage->InitializeStage();
        if (c.at == At::LevelEnd) p.h->findComponent<ProjectileShooter>()->setEnabled(false);
        if (c.at == At::Death) p.h->findComponent<PlayerController>()->Die();
        p.h.frames(5);

        // A tap on its way as the app leaves, right where Resume will show (210 above the middle):
        // it must not press it.
        p.input().tap(glm::vec2(540, 960 + 210) * (p.input().screenSize() / glm::vec2(1080, 1920)));
        p.h->setInBackground(true);
        p.h->setInBackground(false);
        p.h.frames(2);
        EXPECT_EQ(p.menu->isOpen(), c.pauses);
        EXPECT_EQ(p.h->levelPaused(), c.pauses);
        EXPECT_EQ(p.h->findObject("PauseCanv") != nullptr, c.pauses);
        if (!c.pauses) continue;
        double game = p.h->time().time();
        p.h.frames(30);
        EXPECT_EQ(p.h->time().time(), game) << "the stage waits for the player";
        p.tapButton("ResumeButton");
        EXPECT_FALSE(p.h->levelPaused());
        EXPECT_EQ(p.h.log().count("KILL"), 0) << "the resume tap fired no seed";
    }
}

// A hit, a kill, the player's death and a win each vibrate with the setting on, and nothing does
// with it off; the switch is saved at once and a new level reads it back.
TEST(PauseMenu, PlayVibratesUnlessTheSettingIsOff) {
    PausedLevel p;
    EXPECT_EQ(p.label("StartVibrationLabel"), "VIBRATION: ON") << "a store without the key means on";
    auto* stage = p.h->findComponent<StageController>();
    stage->InitializeStage();
    p.h.frames(2);
    auto playMoments = [&] {
        p.haptics->played.clear();
        std::vector<EnemyController*> enemies = p.h->findComponents<EnemyController>();
        EXPECT_GE(enemies.size(), 2u);
        enemies[0]->ApplyVineCreepDagame();
        enemies[1]->Kill(false, false);
        p.h->findComponent<PlayerController>()->Die();
        GameSession::Instance->WinGame.raise();
        p.h.frames(1);
        return p.haptics->played;
    };
    using V = std::vector<int>;
    auto asVector = [](const auto& a) { return V(a.begin(), a.end()); };
    std::vector<V> played = playMoments();
    EXPECT_EQ(played, (std::vector<V>{asVector(vibrations::kHit), asVector(vibrations::kKill),
                                      asVector(vibrations::kDeath), asVector(vibrations::kWin)}));

    p.loadLevel();
    p.tapButton("StartVibrationButton");
    EXPECT_EQ(p.h.store().saved().at("Vibration"), MemoryStore::Value(0));
    EXPECT_EQ(p.label("StartVibrationLabel"), "VIBRATION: OFF");
    EXPECT_FALSE(p.h->findComponent<StageController>()->gameStarted) << "the switch is no shot";

    p.haptics->setEnabled(true); // a fresh start of the app
    p.loadLevel();
    EXPECT_FALSE(p.haptics->enabled());
    stage = p.h->findComponent<StageController>();
    stage->InitializeStage();
    p.h.frames(2);
    EXPECT_TRUE(playMoments().empty());

    p.input().pushBack();
    p.h.frames(1);
    p.tapButton("PauseVibrationButton");
    EXPECT_EQ(p.h.store().saved().at("Vibration"), MemoryStore::Value(1));
    EXPECT_EQ(p.label("PauseVibrationLabel"), "VIBRATION: ON");
    EXPECT_TRUE(p.haptics->enabled());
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
