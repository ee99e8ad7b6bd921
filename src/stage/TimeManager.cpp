#include "stage/TimeManager.h"

#include "game/GameSession.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace bramble {

void TimeManager::onStart() {
    if (GameSession* gs = GameSession::Instance.get()) gs->timeManager = handle<TimeManager>();
    fixedDeltaTime = world().time().fixedDeltaTime();
}

void TimeManager::setScale(float scale) {
    Time& t = world().time();
    t.setTimeScale(scale);
    t.setFixedDeltaTime(fixedDeltaTime * t.timeScale());
}

Routine TimeManager::Slowdown() {
    // Runs on the level manager, so it can outlive this component when the scene is replaced.
    Handle<TimeManager> self = handle<TimeManager>();
    Time& time = world().time();
    const float baseFixedDelta = fixedDeltaTime;
    Log::info("TimeSlow");
    setScale(0.1f);
    for (int i = 0; i < 9; ++i) {
        co_await waitRealSeconds(0.1);
        if (!self) {
            // Its level was replaced mid-way: the next one must not play on in slow motion.
            time.setTimeScale(1.0f);
            time.setFixedDeltaTime(baseFixedDelta);
            co_return;
        }
        // Something brought normal speed back early (a failed ad load): climbing on would overshoot.
        if (world().time().timeScale() >= 1.0f) co_return;
        // Single-precision steps on the current scale: the last one lands on 1.0000001.
        setScale(world().time().timeScale() + 0.1f);
    }
}

void TimeManager::StopTime() {
    stopAllRoutines();
    startRoutine(SmoothTimeFlowChange(0.0f));
}

void TimeManager::StartTime() {
    stopAllRoutines();
    startRoutine(SmoothTimeFlowChange(1.0f));
}

void TimeManager::NormalSpeed() {
    stopAllRoutines();
    setScale(1.0f);
}

Routine TimeManager::SmoothTimeFlowChange(float targetTimeScale) {
    // Run by this component, so it ends with it.
    float t = 0.0f;
    while (world().time().timeScale() != targetTimeScale) {
        t += 0.1f;
        float s = world().time().timeScale();
        float f = std::min(t, 1.0f);
        // At the full blend set the target itself, so rounding can't keep the loop from ending.
        setScale(f >= 1.0f ? targetTimeScale : s + (targetTimeScale - s) * f);
        co_await waitRealSeconds(0.1);
    }
}

} // namespace bramble
