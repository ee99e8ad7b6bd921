#pragma once
#include "platform/core/Handle.h"

namespace bramble {

class World;
class SceneObject;

// A short line at the bottom of the window, for a few seconds after a save of the progress failed.
class SaveNotice {
  public:
    static constexpr double kSeconds = 4;
    // Called once a frame with the store's count of failed saves.
    void update(World& world, int failedSaves);
    bool shown() const;

  private:
    Handle<SceneObject> notice_;
    int seen_ = 0;
    double hideAt_ = 0;
};

} // namespace bramble
