#pragma once
#include "BotSkill.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <random>

namespace bramble {

// A simulated person of one skill: each reaction, miss and choice is a draw from the run's seed, so a
// seed plays the same way every time. A perfect player draws nothing.
class BotHuman {
  public:
    BotHuman(BotSkill skill, uint64_t seed) : skill_(std::move(skill)), rng_(seed) {}
    const BotSkill& skill() const { return skill_; }

    // Whether the player has seen `target` by `now`; the first ask starts its reaction time.
    bool noticed(const void* target, double now);
    // Whether the player uses this object at all: drawn once per object and attempt. `hinted` when
    // its hint shows (a player who reads it uses the object).
    bool uses(const void* target, float chance, bool hinted);
    // Where a tap lands from where it was meant, in pixels.
    glm::vec2 miss(float screenWidth);
    // The shortest wait between taps, for a gun that allows one every `fastest` seconds.
    double tapInterval(double fastest) const;
    void forget(); // a new attempt: everything is seen afresh

    // The single draws, for tests and for the rest of this class.
    double drawReaction();
    bool drawChance(float p);

  private:
    BotSkill skill_;
    std::mt19937_64 rng_;
    std::map<const void*, double> seenAt_; // when each target may first be tapped
    std::map<const void*, bool> uses_;
};

} // namespace bramble
