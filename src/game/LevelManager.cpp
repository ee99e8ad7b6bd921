#include "game/LevelManager.h"

#include "ads/ADController.h"
#include "game/GameSession.h"
#include "game/StoredValues.h"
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
        bonusActivated = StoredValues::readBool(*store, "BonusActivated");
        currentScene = store->getInt("Current lvl");
        levelsPlayed = store->getInt("LevelsPlayed");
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

LevelManager::MoveOn LevelManager::nextMove() const {
    auto session = GameSession::Instance;
    MoveOn m{currentScene, levelsPlayed, session ? session->hpScaleMult : 0};
    if (m.levelsPlayed < std::numeric_limits<int>::max()) m.levelsPlayed += 1;
    int levels = int(scenes.size());
    if (levels < 1) {
        m.scene = 1; // no level list: stay on level 1 rather than divide by zero
    } else if (currentScene >= 1 && currentScene < levels) {
        m.scene = currentScene + 1;
    } else {
        // The last level, or a stored number outside the list (played as level 1): wrap around.
        m.hpScaleMult = m.levelsPlayed / levels;
        m.scene = 1;
    }
    return m;
}

int LevelManager::GetNextScene() {
    if (scenes.empty()) Log::error("LevelManager: the scenes list is empty");
    MoveOn m = nextMove();
    moveOnPending_ = false;
    keptStoredScene_.reset(); // won: the move on is the progress now
    levelsPlayed = m.levelsPlayed;
    currentScene = m.scene;
    if (auto session = GameSession::Instance) {
        session->hpScaleMult = m.hpScaleMult;
        if (bonusStep_) session->bonusProgress = *bonusStep_; // stored with the win already
        session->BankHeldCash();
    }
    bonusStep_.reset();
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

void LevelManager::SaveWonLevel() {
    moveOnPending_ = true;
    SaveGame();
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
    auto s = GameSession::Instance;
    // After the level end's save the stored counters are those of the move on (see SaveWonLevel).
    MoveOn now{currentScene, levelsPlayed, s ? s->hpScaleMult : 0};
    MoveOn m = moveOnPending_ ? nextMove() : now;
    if (keptStoredScene_ && !moveOnPending_) m.scene = *keptStoredScene_;
    store->setInt("Current lvl", m.scene);
    store->setInt("LevelsPlayed", m.levelsPlayed);
    // Without the game state there is nothing to write over the stored progress with.
    if (s) {
        if (moveOnPending_) s->BankHeldCash(); // the win keeps its coin boxes' cash
        StoredValues::writeIntArray(*store, "UnlockedVines", s->unlockedVines);
        StoredValues::writeIntArray(*store, "UnlockedFlowers", s->unlockedFlowers);
        StoredValues::writeIntArray(*store, "UnlockedTrees", s->unlockedTrees);
        int64_t cash = s->BankedCash();
        if (UI_Manager* ui = s->uiManager.get())
            if (ShopManager* shop = ui->shopMng.get()) cash += shop->unboughtPrice(); // a pick not yet bought
        store->setInt("Cash", int(std::min<int64_t>(cash, std::numeric_limits<int>::max())));
        store->setInt("ActiveVine", s->vineID);
        store->setInt("ActiveFlower", s->flowerID);
        store->setInt("ActiveTomb", s->tombTreeID);
        store->setInt("BonusID", s->bonusID);
        store->setFloat("BonusProgress", moveOnPending_ && bonusStep_ ? *bonusStep_ : s->bonusProgress);
        store->setInt("HPScaleMult", m.hpScaleMult);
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
