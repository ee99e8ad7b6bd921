#pragma once
#include "BotSkill.h"
#include "platform/core/Handle.h"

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
    bool noticed(const Handle<const Lifetime>& target, double now);
    // Whether the player uses this object at all: drawn once per object and attempt. `hinted` when
    // its hint shows (a player who reads it uses the object).
    bool uses(const Handle<const Lifetime>& target, float chance, bool hinted);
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
    // Kept by address with a handle: a new object may take a destroyed one's address within an
    // attempt, and must be seen afresh rather than inherit the old one's reaction and choice.
    template <class V> struct Remembered {
        Handle<const Lifetime> who;
        V value{};
    };
    template <class V>
    Remembered<V>* recall(std::map<const void*, Remembered<V>>& memory, const Handle<const Lifetime>& target,
                          bool& fresh);
    std::map<const void*, Remembered<double>> seenAt_; // when each target may first be tapped
    std::map<const void*, Remembered<bool>> uses_;
};

} // namespace bramble
