#pragma once
#include "BotAim.h"
#include "platform/core/Handle.h"

#include <glm/glm.hpp>

#include <optional>

namespace bramble {

class World;
class BotHuman;

// The world objects worth a seed: a barrel with an enemy in its blast, a trap with an enemy by it,
// a breakable object the stage waits for (or a crate of coins), the bridge the camera waits at.
class BotObjects {
  public:
    // `human` decides which objects the player sees and uses at all.
    BotObjects(World& world, const BotAim& aim, BotHuman& human) : world_(world), aim_(aim), human_(human) {}
    std::optional<BotTarget> barrelInReach(double now) const;
    // A ceiling grabber with a living enemy under it, or a dormant plant monster with one on its way.
    std::optional<BotTarget> trapInReach(double now) const;
    std::optional<BotTarget> breakable(double now) const;
    // An unstruck point of the bridge the camera waits at.
    std::optional<BotTarget> bridgePoint(double now) const;

  private:
    bool livingEnemyNear(glm::vec3 at, float reach, bool flat) const;
    bool springs(const Handle<const Lifetime>& trap,
                 double now) const; // the player uses this trap, and has seen it
    World& world_;
    const BotAim& aim_;
    BotHuman& human_;
};

} // namespace bramble
