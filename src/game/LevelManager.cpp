#include "game/LevelManager.h"

#include "ads/ADController.h"
#include "game/GameSession.h"
#include "game/StoredValues.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "stage/TimeManager.h"
#include "ui/UI_Manager.h"

namespace bramble {

void LevelManager::declareSettings(Settings<LevelManager>& s) {
    s.add("scenes", &LevelManager::scenes);
}

void LevelManager::onCreate() {
    object().keepAcrossLoads();
    if (Instance) {
        object().destroy(); // a copy never replaces the one instance
        return;
    }
    Instance = handle<LevelManager>();
    Log::info("scene" + std::to_string(lastScene));
    startRoutine(OnPauseDelay());
    if (auto* store = world().service<KeyValueStore>()) {
        bonusActivated = StoredValues::readBool(*store, "BonusActivated");
        currentScene = store->getInt("Current lvl");
        levelsPlayed = store->getInt("LevelsPlayed");
    }
    if (currentScene == 0) currentScene = 1;
    if (levelsPlayed > 1) allowInterstitial = true;
    Log::info("scene" + std::to_string(lastScene));
    world().time().setTargetFrameRate(60);
}

Routine LevelManager::OnPauseDelay() {
    co_await waitSeconds(1.0);
    onPauseAllowed = true;
}

void LevelManager::onStart() {
    if (!Instance.refersTo(this)) return;
    auto session = GameSession::Instance;
    if (!session || !session->testMode) {
        int levels = int(scenes.size());
        if (currentScene >= 1 && currentScene <= levels) {
            world().loadScene("Level_" + std::to_string(currentScene));
        } else {
            if (levelsPlayed == 0 && session) session->hpScaleMult = 0;
            world().loadScene("Level_1");
        }
    }
    // The first level loads only after this frame, so its time manager can't be here yet.
    startRoutine(SlowdownWhenTimeManagerRegisters());
    if (session) session->lvlManager = handle<LevelManager>();
    lastScene = currentScene;
}

Routine LevelManager::SlowdownWhenTimeManagerRegisters() {
    co_await waitUntil([] {
        auto s = GameSession::Instance;
        return s && s->timeManager;
    });
    co_await GameSession::Instance->timeManager->Slowdown();
}

int LevelManager::GetNextScene() {
    levelsPlayed += 1;
    int levels = int(scenes.size());
    if (levels < 1) {
        // No level list: stay on level 1 rather than divide by zero.
        Log::error("LevelManager: the scenes list is empty");
        currentScene = 1;
    } else if (currentScene < levels) {
        currentScene += 1;
    } else {
        if (auto session = GameSession::Instance) session->hpScaleMult = levelsPlayed / levels;
        currentScene = 1;
    }
    return currentScene;
}

void LevelManager::NextScene() {
    world().loadScene(GetNextScene());
    auto session = GameSession::Instance;
    if (session) {
        session->level_start.raise();
        session->SendLevelStart(currentScene);
    }
    asyncOp.reset();
    int c = levelsPlayed;
    if (c == 2 || c == 4 || (c % 3 == 0 && c != 3)) {
        allowBonusAd = true;
        if (auto ads = ADController::Instance; ads && !ads->bannerCreated) ads->CreateBanner();
    }
    if (!allowInterstitial && c > 1) allowInterstitial = true;
}

void LevelManager::RestartScene() {
    if (auto* scene = world().activeScene()) world().loadScene(scene->name());
}

Routine LevelManager::DelayedBonusOffer() {
    co_await waitRealSeconds(1.0);
    auto session = GameSession::Instance;
    if (session && session->uiManager) session->uiManager->ShowBonusOffer();
}

Routine LevelManager::PreloadNextScene() {
    bonusActivated = false;
    asyncOp = world().loadSceneInBackground(GetNextScene());
    asyncOp->allowActivation = false;
    co_await nextFrame();
}

Routine LevelManager::UnloadScene() {
    world().unloadSceneInBackground(world().activeScene());
    lastScene = currentScene;
    co_await nextFrame();
}

void LevelManager::SaveGame() {
    auto* store = world().service<KeyValueStore>();
    if (!store) return;
    Scene* active = world().activeScene();
    store->setInt("Current lvl", active ? active->buildIndex() : currentScene);
    store->setInt("LevelsPlayed", levelsPlayed);
    // Without the game state there is nothing to write over the stored progress with.
    if (auto s = GameSession::Instance) {
        StoredValues::writeIntArray(*store, "UnlockedVines", s->unlockedVines);
        StoredValues::writeIntArray(*store, "UnlockedFlowers", s->unlockedFlowers);
        StoredValues::writeIntArray(*store, "UnlockedTrees", s->unlockedTrees);
        store->setInt("Cash", s->cash);
        store->setInt("ActiveVine", s->vineID);
        store->setInt("ActiveFlower", s->flowerID);
        store->setInt("ActiveTomb", s->tombTreeID);
        store->setInt("BonusID", s->bonusID);
        store->setFloat("BonusProgress", s->bonusProgress);
        store->setInt("HPScaleMult", s->hpScaleMult);
    }
    store->save();
    Log::info("Game data saved!");
}

bool LevelManager::LoadData() {
    auto* store = world().service<KeyValueStore>();
    bool saved = store && store->hasKey("Current lvl");
    if (saved)
        Log::info("Game data loaded!");
    else
        Log::error("There is no save data!");
    return saved;
}

void LevelManager::ResetData() {
    if (auto* store = world().service<KeyValueStore>()) store->deleteAll();
    Log::info("Data reset complete");
}

void LevelManager::onApplicationPause(bool paused) {
    // Nothing changes while the app is away, so coming back has nothing new to save.
    if (!paused || !onPauseAllowed || !Instance.refersTo(this)) return;
    SaveGame();
    Log::info("ONPAUSE");
}

void LevelManager::onApplicationQuit() {
    if (!Instance.refersTo(this)) return;
    SaveGame();
    Log::info("ONQUIT");
}

} // namespace bramble
