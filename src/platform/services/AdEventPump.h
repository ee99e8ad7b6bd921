#pragma once
#include "platform/core/WorldSystem.h"

namespace bramble {

class World;

// Lets the world's ad network keep its time and hands its queued events to the game at the start of
// every frame (the input phase), so that no handler runs inside a call of the game.
class AdEventPump final : public WorldSystem {
  public:
    explicit AdEventPump(World& world) : world_(&world) {}
    void beginFrame() override;

  private:
    World* world_;
};

} // namespace bramble
