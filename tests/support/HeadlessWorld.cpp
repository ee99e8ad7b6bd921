#include "support/HeadlessWorld.h"

namespace bramble::testing {

HeadlessWorld::HeadlessWorld(PlatformOptions options, double frameDelta, uint64_t seed)
    : world_(std::make_unique<World>(std::make_unique<SimulatedClock>(frameDelta), seed)) {
    options.headless = true;
    world_->setService<KeyValueStore>(store_);
    world_->setService<AnalyticsService>(analytics_);
    world_->setService<SocialService>(social_);
    installPlatform(*world_, options);
}

} // namespace bramble::testing
