#pragma once
#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace bramble {

class World;
class SpawnManyObjects;

// The bot's part on the vine test bench: taps a fixed pattern over the ground for a while, so the
// bench doubles as a stress scene, then waits for the last vine to go and prints one line.
class BenchTapper {
  public:
    static constexpr int kTaps = 40;
    static constexpr double kTapEvery = 0.2;

    // Returns false when the scene has no bench.
    bool attach(World& world);
    // Taps through `tap` when one is due; `shot` is asked for the picture of the vines at their most.
    void beforeFrame(const std::function<void(glm::vec2)>& tap);
    void afterFrame(const std::function<void(const std::string&)>& shot);
    bool done() const { return done_; }

  private:
    World* world_ = nullptr;
    double start_ = 0;
    int taps_ = 0;
    int peak_ = 0;
    bool pictured_ = false;
    bool done_ = false;
    SpawnManyObjects* bench() const;
};

} // namespace bramble
