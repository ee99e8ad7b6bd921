#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace bramble {

struct AsyncSceneLoad;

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

    void NextScene();
    void RestartScene();
    // Run by the stage controller on its own object: 1 s of real time, then the bonus offer.
    Routine DelayedBonusOffer();
    Routine PreloadNextScene();

    // Saved progress.
    void SaveGame();
    bool LoadData(); // whether saved progress exists

  protected:
    void onCreate() override;
    void onStart() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

  private:
    int GetNextScene();
    Routine UnloadScene();
    Routine OnPauseDelay();
    Routine SlowdownWhenTimeManagerRegisters();
    void ResetData();

    bool onPauseAllowed = false;
};

} // namespace bramble
