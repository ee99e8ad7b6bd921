#pragma once
#include "BenchTapper.h"
#include "BotAds.h"
#include "BotAim.h"
#include "BotHuman.h"
#include "BotObjects.h"
#include "BotShopping.h"
#include "BotTouch.h"
#include "CommandLine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

class World;

// Plays the game as a person would: taps to start, taps at the nearest armed enemy, taps the score
// board's continue. Prints one line per level played and stops when enough levels are won.
class AutoplayBot {
  public:
    // `seed` is the run's: the skill's draws follow it.
    AutoplayBot(World& world, const CommandLine& cmd, uint64_t seed);
    void beforeFrame(); // decide and push this frame's taps
    void afterFrame();  // watch the level's outcome; screenshots
    bool finished() const;
    bool engineFailed() const { return failed_; }
    void printSummary() const;
    int levelsWon() const { return won_; }
    int levelsPlayed() const { return int(results_.size()); }

  private:
    struct Result {
        std::string level;
        bool won = false;
        double seconds = 0;
        int enemies = 0;
        int cash = 0;
        std::string ads; // what the advertisements did in the level
    };
    void levelBegan();
    void levelEnded(bool won);
    void fail(const std::string& why);
    void screenshot(const std::string& what); // drawn on the next frame, then written
    void takePendingScreenshot();
    void note(const std::string& what);
    void shoot(const BotTarget& t, double now); // taps where the finger lands
    // The level's stall: where it stuck, so that the fault can be found without playing it again.
    std::string whereStalled() const;
    bool redirectToScene(); // loads --scene in place of the first level the boot scene opens

    World& world_;
    CommandLine cmd_;
    std::string skillError_; // the skill file's fault: the run fails at once
    BotHuman human_;
    BotTouch touch_;
    BotAim aim_;
    BotObjects objects_;
    BotAds ads_;
    BotShopping shop_;
    std::vector<Result> results_;
    int won_ = 0;
    bool failed_ = false;
    uint64_t seenActivations_ = 0;
    bool sceneOpened_ = false;
    BenchTapper bench_;
    bool benching_ = false; // the scene is the vine test bench, not a level

    // The level being played.
    bool inLevel_ = false;
    std::string levelName_;
    int attempt_ = 0;
    std::map<std::string, int> rounds_; // how often each level has been begun afresh (levels wrap)
    // The level's name for pictures: "Level_2", "Level_2-round2" once the levels wrapped, "-try2" on.
    std::string shotName() const;
    double levelStart_ = 0;
    double levelStartReal_ = 0;
    double winAt_ = -1;
    bool endShot_ = false;
    int levelsPlayedAtStart_ = 0;
    int enemies_ = 0;
    int lastStage_ = -1;
    bool started_ = false;
    double nextTapAt_ = 0;
    std::vector<std::string> pendingShots_;
    std::string adNotes_;
    std::map<std::string, int> used_; // world objects shot this level, by kind
};

} // namespace bramble
