#pragma once
#include "CommandLine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bramble {

class World;

// Plays the game as a person would: taps the start screen, taps at the nearest armed enemy, taps
// the score board's continue and any offer. Keeps one line per level played.
class AutoplayBot {
public:
    AutoplayBot(World& world, const CommandLine& cmd);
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
    };
    void levelEnded(bool won);
    void levelBegan();
    void screenshot(const std::string& what);
    void tapAt(float x, float y);

    World& world_;
    CommandLine cmd_;
    std::vector<Result> results_;
    int won_ = 0;
    bool failed_ = false;
    uint64_t seenActivations_ = 0;
    std::string levelName_;
    double levelStart_ = 0;
    bool inLevel_ = false;
    bool winSeen_ = false;
    int lastStage_ = -1;
    double nextTapAt_ = 0;
    int shots_ = 0;
};

} // namespace bramble
