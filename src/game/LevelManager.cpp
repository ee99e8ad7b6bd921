#include "game/LevelManager.h"

#include "ads/ADController.h"
#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "stage/TimeManager.h"
#include "ui/ShopManager.h"
#include "ui/UI_Manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bramble {

void LevelManager::declareSettings(Settings<LevelManager>& s) {
    s.add("scenes", &LevelManager::scenes);
}

void LevelManager::onCreate() {
    if (!claimSingleInstance(*this, Instance)) return;
    Log::info("scene" + std::to_string(lastScene));
    startRoutine(OnPauseDelay());
    if (auto* store = world().service<KeyValueStore>()) {
        Progress p = Progress::read(*store);
        bonusActivated = p.bonusActivated;
        currentScene = p.currentLevel;
        levelsPlayed = p.levelsPlayed;
    }
    if (currentScene == 0) currentScene = 1;
    if (levelsPlayed > 1) allowInterstitial = true;
    activationsAtCreation_ = world().scenesActivated();
    if (checkLevelList()) chooseStartLevel();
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
    if (!startError.empty()) return; // refused at creation: no level to play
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

void LevelManager::chooseStartLevel() {
    auto* chosen = world().service<ChosenStartLevel>();
    if (!chosen || chosen->level == 0) return;
    int levels = int(scenes.size());
    if (chosen->level < 1 || chosen->level > levels) {
        startError = "there is no level " + std::to_string(chosen->level) + " (the game has levels 1 to " +
                     std::to_string(levels) + ")";
        Log::error("LevelManager: " + startError);
        return;
    }
    keptStoredScene_ = currentScene;
    currentScene = chosen->level;
}

// Checks that every level plays a registered scene: level N loads "Level_N" by name at start and by
// index N on the move on, and the list names the scenes it plays.
bool LevelManager::checkLevelList() {
    const SceneRegistry& registry = world().sceneRegistry();
    for (size_t i = 0; i < scenes.size() && startError.empty(); ++i) {
        std::string n = std::to_string(i + 1);
        const auto* named = registry.byName(scenes[i]);
        const auto* level = registry.byName("Level_" + n);
        if (!named)
            startError = "level " + n + " of the level manager's list is \"" + scenes[i] +
                         "\", which the scene list (scenes.json) does not register";
        else if (!level || level->index != int(i) + 1)
            startError = "level " + n + " of the level manager's list needs the scene \"Level_" + n +
                         "\" at index " + n + " of the scene list (scenes.json), which " +
                         (level ? "has it at index " + std::to_string(level->index) : "lacks it");
    }
    if (startError.empty()) return true;
    Log::error("LevelManager: " + startError);
    return false;
}

Progress LevelManager::progress() const {
    Progress p;
    p.currentLevel = currentScene;
    p.levelsPlayed = levelsPlayed;
    p.bonusActivated = bonusActivated;
    if (auto s = GameSession::Instance) {
        p.unlockedVines = s->unlockedVines;
        p.unlockedFlowers = s->unlockedFlowers;
        p.unlockedTrees = s->unlockedTrees;
        p.cash = s->cash;
        p.vineID = s->vineID;
        p.flowerID = s->flowerID;
        p.tombTreeID = s->tombTreeID;
        p.bonusID = s->bonusID;
        p.bonusProgress = s->bonusProgress;
        p.hpScaleMult = s->hpScaleMult;
    }
    return p;
}

Progress LevelManager::stored() const {
    Progress p = progress();
    // A chosen start level keeps the saved one until it is won.
    if (keptStoredScene_) p.currentLevel = *keptStoredScene_;
    if (auto s = GameSession::Instance) {
        // The coin boxes' cash of a level not yet won stays out; the price of a pick not yet bought in.
        int64_t cash = s->BankedCash();
        if (UI_Manager* ui = s->uiManager.get())
            if (ShopManager* shop = ui->shopMng.get()) cash += shop->unboughtPrice();
        p.cash = int(std::min<int64_t>(cash, std::numeric_limits<int>::max()));
    }
    return p;
}

void LevelManager::take(const Progress& won) {
    keptStoredScene_.reset(); // won: the move on is the progress now
    int before = 0;
    levelsPlayed = won.levelsPlayed;
    currentScene = won.currentLevel;
    if (auto s = GameSession::Instance) {
        before = s->cash;
        s->hpScaleMult = won.hpScaleMult;
        s->bonusProgress = won.bonusProgress;
        s->BankHeldCash(); // the win keeps its coin boxes' cash
        s->AddCash(won.cash - before);
    }
}

void LevelManager::WinLevel(int pay, bool bonusStep) {
    if (scenes.empty()) Log::error("LevelManager: the scenes list is empty");
    take(afterWin(progress(), int(scenes.size()), pay, bonusStep));
    SaveGame();
}

int LevelManager::GetNextScene() {
    if (scenes.empty()) Log::error("LevelManager: the scenes list is empty");
    take(afterWin(progress(), int(scenes.size()), 0, false));
    return currentScene;
}

void LevelManager::NextScene() {
    world().loadScene(currentScene);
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
    // The lost attempt's coin boxes pay again when the level is played again.
    if (auto session = GameSession::Instance) session->DropHeldCash();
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
    storeProgress(false);
}

void LevelManager::storeProgress(bool leaving) {
    auto* store = world().service<KeyValueStore>();
    if (!store) return;
    // A level that failed to load was never played: keep the stored progress as it is.
    if (!world().lastLoadError().empty() && world().scenesActivated() == activationsAtCreation_) {
        Log::warning("LevelManager: no level was played, the stored progress stays as it was");
        return;
    }
    // Without the game state there is nothing to write over the stored progress with.
    if (GameSession::Instance) {
        stored().write(*store);
    } else {
        store->setInt("Current lvl", keptStoredScene_.value_or(currentScene));
        store->setInt("LevelsPlayed", levelsPlayed);
    }
    // A refused save is logged by the store; the next save tries again with everything.
    if (leaving) {
        if (store->save()) Log::info("Game data saved!");
        return;
    }
    store->saveInBackground([](bool saved) {
        if (saved) Log::info("Game data saved!");
    });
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
    // A phone may end an app that went away without telling it.
    storeProgress(true);
    Log::info("ONPAUSE");
}

void LevelManager::onApplicationQuit() {
    if (!Instance.refersTo(this)) return;
    storeProgress(true);
    Log::info("ONQUIT");
}

} // namespace bramble
