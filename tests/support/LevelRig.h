#pragma once
#include "support/HeadlessWorld.h"

#include <functional>
#include <string>

namespace bramble {
class GameSession;
class LevelManager;
} // namespace bramble

namespace bramble::testing {

// A headless game: a boot scene holding the game state in test mode (so nothing is read from the
// store and no level is loaded by itself), and level scenes built by code that the tests load and
// reload through the scene registry like real ones.
class LevelRig {
  public:
    explicit LevelRig(bool withLevelManager = false, PlatformOptions options = {});

    HeadlessWorld& headless() { return hw_; }
    World& world() { return hw_.world(); }
    GameSession& session() const;
    LevelManager* levelManager() const;

    // Registers `name` with the builder (the first time only), loads it and steps until its
    // components have started.
    void openLevel(const std::string& name, std::function<void(Scene&)> build);

    // Steps frames until `done` holds or `limit` game seconds have passed; the game seconds taken,
    // or a negative value when it never held.
    double runUntil(const std::function<bool()>& done, double limit);
    void run(double seconds) { hw_.run(seconds); }
    void frames(int n) { hw_.frames(n); }
    double now() { return hw_.world().time().time(); }
    double realNow() { return hw_.world().time().realTime(); }

  private:
    HeadlessWorld hw_;
};

} // namespace bramble::testing
