#pragma once
#include "platform/Platform.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/AnalyticsCapture.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/SocialStandIn.h"
#include "platform/services/TestAdNetwork.h"

#include <memory>

namespace bramble::testing {

// A world on simulated time (1/60 s per frame) with no window, and a capture of the log. An in-memory
// store, an analytics capture, a social stand-in and the test ad network are attached as the world's
// services.
// Suites add what they need (scenes, fixtures) on top.
class HeadlessWorld {
  public:
    explicit HeadlessWorld(PlatformOptions options = {}, double frameDelta = 1.0 / 60.0, uint64_t seed = 1);
    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    LogCapture& log() { return log_; }
    MemoryStore& store() { return *store_; }
    AnalyticsCapture& analytics() { return *analytics_; }
    SocialStandIn& social() { return *social_; }
    TestAdNetwork& ads() { return *ads_; }
    // A new test network in place of the current one (before any ad controller is created).
    TestAdNetwork& useAds(TestAdConfig config);
    void removeAds(); // no network at all
    // The game's own scene list (assets/scenes/scenes.json), for end-to-end runs; suites otherwise
    // start with an empty list and register their own scenes. False when the list can't be read.
    bool useGameScenes();
    // Steps whole frames until `seconds` of game time have passed.
    void run(double seconds) { world_->runFor(seconds); }
    void frames(int n) { world_->steps(n); }
    SceneObject* object(std::string name, SceneObject* parent = nullptr) {
        return world_->createObject(std::move(name), parent);
    }

  private:
    LogCapture log_;
    std::shared_ptr<MemoryStore> store_ = std::make_shared<MemoryStore>();
    std::shared_ptr<AnalyticsCapture> analytics_ = std::make_shared<AnalyticsCapture>();
    std::shared_ptr<SocialStandIn> social_ = std::make_shared<SocialStandIn>();
    std::shared_ptr<TestAdNetwork> ads_ = std::make_shared<TestAdNetwork>();
    std::unique_ptr<World> world_;
};

} // namespace bramble::testing
