#pragma once
#include "game/VineScriptableObj.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/Analytics.h"

#include <set>
#include <string>
#include <vector>

namespace bramble {

class LevelManager;
class PlayerController;
class ProjectileShooter;
class StageController;
class TimeManager;
class UI_Manager;

// The game state for the whole run: the progress in memory, the item catalogues, the level scene's
// main components and the game-wide events. Lives in the boot scene and survives every load.
class GameSession : public Component {
    BRAMBLE_COMPONENT(GameSession)

  public:
    // The first one created; reads empty once it is gone (tests make many worlds).
    static inline Handle<GameSession> Instance;

    // Game-wide events; raising skips listeners whose component is gone.
    EventList OnInicialize, OnGameStart, OnGameEnd, WinGame, LoseGame, AvaliableCraft, StartGame;
    EventList level_start, level_finish;

    // The playing level scene's components; each registers itself when it starts.
    Handle<StageController> stageController;
    Handle<PlayerController> playerCtrl;
    Handle<LevelManager> lvlManager;
    Handle<ProjectileShooter> shooter;
    Handle<UI_Manager> uiManager;
    Handle<TimeManager> timeManager;

    // Catalogues: an item's index is its ID (0 vine styles, 1 flowers, 2 tomb trees).
    std::vector<AssetRef<VineScriptableObj>> vineSO;
    std::vector<TemplateRef> flowerGO; // an entry may be empty: leaves only
    std::vector<TemplateRef> tombGO;

    // Progress (stored keys in docs/progress.md).
    int vineID = 0;
    int flowerID = 0;
    int tombTreeID = 0;
    int cash = 0;
    std::vector<int> unlockedVines, unlockedFlowers, unlockedTrees; // 1 unlocked, 0 locked, by ID
    int bonusID = 0;
    float bonusProgress = 0;
    int hpScaleMult = 0;
    // A level scene opened on its own: the progress keeps the designer values.
    bool testMode = false;

    static void declareSettings(Settings<GameSession>& s);

    // The active items. An ID outside its catalogue (stored progress that doesn't fit) gives item 0.
    AssetRef<VineScriptableObj> FetchVineSO() const;
    TemplateRef FetchFlowerGO() const;
    TemplateRef FetchTombGO() const;
    // Adds (or with a negative amount takes) cash; the total stays within the 32-bit range. The one
    // way the total changes.
    void AddCash(int amount);
    // Unlocks item `id` of tab `tab` (0 vine styles, 1 flowers, 2 tomb trees); a short list grows
    // with locked entries to reach it.
    void Unlock(int tab, int id);
    std::vector<int>* unlockedList(int tab);
    // Cash the coin boxes paid in the level being played: in the total on screen at once, but kept
    // (and stored) only when the level is won, so a lost attempt can't be farmed for it. Spending
    // takes the held cash last.
    int heldCash = 0;
    void HoldUntilWon(int amount);
    int BankedCash() const { return cash - heldCash; }
    void BankHeldCash() { heldCash = 0; }
    void DropHeldCash(); // the attempt is lost
    // Random active items (not flower 0 nor tomb tree 0); nothing is saved.
    void CustomizeRandomize();
    // Waits 1 s, then preloads the next level on this object.
    Routine LoadNextLevel();

    void OnLevelStart();
    void OnLevelFinish();

    // Analytics reports.
    void SendLevelStart(int level);
    void SendLevelEnd(int level, bool win);
    void video_ads_available_void(const std::string& name_event, const std::string& ad_type,
                                  const std::string& placement, const std::string& result, bool connection);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    void SetupItems();
    void ReadProgress();
    void SendEvent(const std::string& eventName, const AnalyticsParams& data);
    void _OnInicialize();
    void _OnGameStart() {}
    void _OnGameEnd() {}

    mutable std::set<std::string> misfitsTold_; // active IDs outside their catalogue, logged once each
};

} // namespace bramble
