#pragma once
#include "game/ProgressKeys.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

struct AsyncSceneLoad;

// A world service a tester's start sets: play this level first. The saved level stays as it was
// unless this level is won.
struct ChosenStartLevel {
    int level = 0;
};

// Which level plays: loads the saved level at start, the next one after a win (wrapping around with
// tougher enemies), the same one after a loss. Counts levels completed, opens ads by that count, and
// saves the progress on pause and quit. Lives in the boot scene and survives every load.
class LevelManager : public Component {
    BRAMBLE_COMPONENT(LevelManager)

  public:
    static inline Handle<LevelManager> Instance;

    std::vector<std::string> scenes; // one per level; only the count is used
    int currentScene = 0;            // level being played, 1..number of levels
    int lastScene = 0;
    std::shared_ptr<AsyncSceneLoad> asyncOp;
    int levelsPlayed = 0; // levels completed
    bool allowBonusAd = false;
    bool bonusActivated = false;
    bool allowInterstitial = false;

    static void declareSettings(Settings<LevelManager>& s);

    // The level end's win: the progress becomes afterWin of what it was (the next level, one more
    // played, `pay` in the cash, the bonus step when `bonusStep`) and is saved at once, so a kill on
    // the score board or later neither replays the level nor pays it twice.
    void WinLevel(int pay, bool bonusStep);
    // Loads the level the progress names (after WinLevel: the next one) and opens ads by the count.
    void NextScene();
    void RestartScene();
    // Run by the stage controller on its own object: 1 s of real time, then the bonus offer.
    Routine DelayedBonusOffer();
    Routine PreloadNextScene();

    // Saved progress, written in the background during play. Nothing is written while no level has
    // gone live (a level that failed to load leaves the stored progress as it was).
    void SaveGame();
    // Set at creation when the level list names a scene the registry lacks; no level is loaded then.
    std::string startError;
    bool LoadData(); // whether saved progress exists

  protected:
    void onCreate() override;
    void onStart() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

  private:
    Progress progress() const; // the progress in memory
    Progress stored() const;   // what a save writes now
    void take(const Progress& won);
    int GetNextScene();
    bool checkLevelList();
    void chooseStartLevel();
    Routine UnloadScene();
    Routine OnPauseDelay();
    Routine SlowdownWhenTimeManagerRegisters();
    void ResetData();
    // `leaving`: the app is going away, so the write is done before this returns.
    void storeProgress(bool leaving);

    bool onPauseAllowed = false;
    uint64_t activationsAtCreation_ = 0;
    // Set while a chosen start level plays, until it is won: the saved level to keep writing.
    std::optional<int> keptStoredScene_;
};

} // namespace bramble
