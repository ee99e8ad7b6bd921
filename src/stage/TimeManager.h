#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// Owns the time scale of a level: the slow-motion opening and smooth stops and restarts of game
// time. Every change keeps the physics step in proportion to the scale, so slowed motion still gets
// as many physics steps per real second as normal play. All waits here are real time.
class TimeManager : public Component {
    BRAMBLE_COMPONENT(TimeManager)
  public:
    // The physics step as it was when this manager started; every change is measured against it.
    float fixedDeltaTime = 0.02f;

    // Drops to 0.1 and climbs back by nine steps of 0.1 over 0.9 s of real time. The level manager
    // runs it on its own object.
    Routine Slowdown();
    // Cancel any change under way here and ease to a standstill / back to normal speed.
    void StopTime();
    void StartTime();
    Routine SmoothTimeFlowChange(float targetTimeScale);
    // Normal speed at once, cancelling any change under way here.
    void NormalSpeed();

  protected:
    void onStart() override;

  private:
    void setScale(float scale);
};

} // namespace bramble
