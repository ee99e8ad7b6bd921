#pragma once
#include "platform/Platform.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <memory>

namespace bramble::testing {

// A world on simulated time (1/60 s per frame) with no window, and a capture of the log.
// Suites add what they need (store, analytics, scenes) on top.
class HeadlessWorld {
public:
    explicit HeadlessWorld(PlatformOptions options = {}, double frameDelta = 1.0 / 60.0, uint64_t seed = 1);
    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    LogCapture& log() { return log_; }
    // Steps whole frames until `seconds` of game time have passed.
    void run(double seconds) { world_->runFor(seconds); }
    void frames(int n) { world_->steps(n); }
    SceneObject* object(std::string name, SceneObject* parent = nullptr) {
        return world_->createObject(std::move(name), parent);
    }

private:
    LogCapture log_;
    std::unique_ptr<World> world_;
};

} // namespace bramble::testing
