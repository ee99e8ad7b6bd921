#pragma once
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Scene.h"
#include "platform/tween/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "support/LevelRig.h"
#include "ui/CanvasMoves.h"
#include "ui/UI_Manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace bramble::testing {

// Stands in for the stage controller: the level end runs on another object, as in play.
struct LevelEndRunner : Component {
    BRAMBLE_COMPONENT(LevelEndRunner)
};

inline AssetRef<BonusPlaneScriptableObject> bonusPlant(int id, std::string sprite) {
    auto p = std::make_shared<BonusPlaneScriptableObject>();
    p->plantType = PlantType::Tree;
    p->ID = id;
    p->sprite = std::move(sprite);
    return p;
}

struct HudSetup {
    int levelsPlayed = 0;
    bool testMode = true;
    int cash = 0;
    float bonusProgress = 1;
    int bonusID = 0;
    int bonusPlants = 2;                                  // 0: every bonus plant has been awarded
    std::function<void(GameSession&)> progress = nullptr; // more of the game state, before the level opens
};

// A level scene holding the game's interface template (LevelUI) and a main camera with an animation
// controller, on a headless game state in test mode with a level manager.
struct Hud {
    LevelRig rig{true};
    UI_Manager* ui = nullptr;
    Animator* cam = nullptr;
    LevelEndRunner* runner = nullptr;

    explicit Hud(HudSetup s = HudSetup()) {
        GameSession& gs = rig.session();
        gs.testMode = s.testMode;
        gs.cash = s.cash;
        gs.bonusProgress = s.bonusProgress;
        gs.bonusID = s.bonusID;
        rig.levelManager()->levelsPlayed = s.levelsPlayed;
        if (s.progress) s.progress(gs);
        rig.openLevel("Level_1", [s](Scene& scene) {
            SceneObject* camera = scene.createObject("Main Camera");
            camera->tag = "MainCamera";
            camera->addComponent<Animator>();
            auto* db = scene.world().service<AssetDatabase>();
            SceneObject* root = db->templateByName("LevelUI")->build(scene, nullptr);
            auto* m = root->getComponent<UI_Manager>();
            m->FoliageBonusSO.clear(); // the template's own plants give way to the case's
            for (int i = 0; i < s.bonusPlants; ++i)
                m->FoliageBonusSO.push_back(bonusPlant(i + 1, "plant_" + std::to_string(i)));
            scene.createObject("Stage")->addComponent<LevelEndRunner>();
        });
        ui = rig.world().findComponent<UI_Manager>();
        cam = rig.world().findComponent<Animator>();
        runner = rig.world().findComponent<LevelEndRunner>();
    }

    GameSession& gs() { return rig.session(); }
    void run(double s) { rig.run(s); }
    // Runs until `t` seconds of game time after `start`.
    void runTo(double start, double t) { rig.run(start + t - rig.now()); }

    static SceneObject& of(const Handle<FadeGroup>& g) { return g->object(); }
    static bool shown(const Handle<FadeGroup>& g) { return g->object().activeSelf(); }
    float shopX() const { return canvasPosition(*ui->shopButton->object().getComponent<UiRect>()).x; }
    float tabY() const { return canvasPosition(*ui->progressBar->getComponent<UiRect>()).y; }
    std::string cashShown() const { return ui->cashText->text; }
    bool continueShown() const { return ui->tapToContinueBtn->object().parent()->activeSelf(); }
    // As the stage controller starts it: on its own object, tied to the interface.
    void startLevelEnd() { runner->startRoutine(ui->LevelClearUI(), ui->handle()); }
};

} // namespace bramble::testing
