#pragma once
#include "BenchTapper.h"
#include "CommandLine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bramble {

class World;
class EnemyController;
class SceneObject;

// Plays the game as a person would: taps to start, taps at the nearest armed enemy, taps the score
// board's continue. Prints one line per level played and stops when enough levels are won.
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
        std::string ads; // what the advertisements did in the level
    };
    void levelBegan();
    void levelEnded(bool won);
    void fail(const std::string& why);
    void screenshot(const std::string& what); // drawn on the next frame, then written
    void takePendingScreenshot();
    void tap(glm::vec2 screenPoint);
    std::optional<glm::vec2> continueButton() const { return buttonFor("Continue"); }
    // The centre of a shown, pressable button whose click names `action`, in window pixels.
    std::optional<glm::vec2> buttonFor(const std::string& action) const;
    // With --bot-shops, at the start of a level after a win: opens the shop, takes the free pick of a
    // rewarded advertisement when one is ready (else buys a pick), puts it to use and closes it. True
    // while it is busy there (the level waits).
    bool shopping(double now);
    // Advertisement cards and the bonus offer; true when they took this frame.
    bool handleAds();
    void note(const std::string& what);
    struct Aim {
        glm::vec2 screen;
        const void* enemy; // or the barrel or breakable object aimed at
        const char* kind = "enemy";
    };
    std::optional<Aim> nearestEnemy(double now) const;
    bool inSight(glm::vec2 screenPoint, const EnemyController& enemy) const;
    // The object the aiming ray under a screen point strikes first (a body's object for its parts).
    const SceneObject* struckAt(glm::vec2 screenPoint) const;
    std::optional<glm::vec2> onScreen(glm::vec3 worldPoint) const;
    // A barrel with a living enemy near enough for its blast, and a breakable object the stage waits for.
    std::optional<Aim> barrelInReach(double now) const;
    std::optional<Aim> breakable(double now) const;
    // A ceiling grabber with a living enemy under it, or a dormant plant monster with one on its way.
    std::optional<Aim> trapInReach(double now) const;
    bool livingEnemyNear(glm::vec3 at, float reach, bool flat) const;
    std::map<std::string, int> used_; // world objects shot this level, by kind
    bool shotRecently(const void* target, double now, double seconds) const;
    bool redirectToScene(); // loads --scene in place of the first level the boot scene opens

    World& world_;
    CommandLine cmd_;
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
    // Advertisements and the bonus offer run while game time may stand still: paced in real time.
    double nextAdTapAt_ = 0;
    bool offerWatchTried_ = false;
    bool offerShot_ = false;
    int tombAtOffer_ = 0;
    double offerQuietSince_ = -1;
    bool cardWasShown_ = false;
    enum class Shop { Idle, Open, Pick, AdPick, Roll, Close };
    Shop shop_ = Shop::Idle;
    double shopSince_ = 0;     // when the current shop step began
    bool adPickTried_ = false; // this visit
    bool adPickPaid_ = false;  // the roll running is the advertisement's
    int itemsAtAdPick_ = 0;    // items left to win when the ad pick was tapped
    double adQuietSince_ = 0;  // real time: the last moment an ad pick's card was up (or asked for)
    std::vector<std::pair<const void*, double>> shotsAt_;           // enemy and time of each shot this level
    std::map<const void*, std::pair<glm::vec3, glm::vec3>> motion_; // enemy: last aim point, velocity
    void trackEnemies();
};

} // namespace bramble
