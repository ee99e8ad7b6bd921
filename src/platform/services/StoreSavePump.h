#pragma once
#include "platform/core/WorldSystem.h"

namespace bramble {

class World;

// Reports the store's finished background saves at the start of every frame (the input phase), so
// that their log lines, failure counts and callers' verdicts come on the game's thread.
class StoreSavePump final : public WorldSystem {
  public:
    explicit StoreSavePump(World& world) : world_(&world) {}
    void beginFrame() override;

  private:
    World* world_;
};

} // namespace bramble
