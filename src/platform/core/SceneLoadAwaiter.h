#pragma once
#include "platform/core/Routine.h"
#include "platform/core/World.h"

#include <memory>

namespace bramble {

constexpr float kHeldProgress = 0.9f; // what World reports for a load built and held

// co_await sceneLoaded(op): waits until a background load is built and held, live, or failed.
inline WaitAwaiter sceneLoaded(std::shared_ptr<const AsyncSceneLoad> op) {
    return waitUntil([op = std::move(op)] {
        return !op || op->isDone || op->progress >= kHeldProgress || !op->error.empty();
    });
}

} // namespace bramble
