#pragma once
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

    void NextScene();
    // The level end's save: the won level's pay and the move on are stored together, so a kill on the
    // score board or in the next level neither replays the level nor pays it twice. Every save until
    // NextScene() writes the counters as they will be after the move on.
    void SaveWonLevel();
    bool moveOnSaved() const { return moveOnPending_; }
    // The level end's bonus step lands on its bar after the win is saved. Until it lands, the win's
    // saves store `landsOn` as the bonus progress, and the move on takes it if it never lands.
    void BonusStepComing(float landsOn) { bonusStep_ = landsOn; }
    void BonusStepLanded() { bonusStep_.reset(); }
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
    struct MoveOn {
        int scene, levelsPlayed, hpScaleMult;
    };
    MoveOn nextMove() const; // the counters after the next move on, without applying it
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
    bool moveOnPending_ = false;
    std::optional<float> bonusStep_;
    uint64_t activationsAtCreation_ = 0;
    // Set while a chosen start level plays, until it is won: the saved level to keep writing.
    std::optional<int> keptStoredScene_;
};

} // namespace bramble
