#include "support/HeadlessWorld.h"

namespace bramble::testing {

HeadlessWorld::HeadlessWorld(PlatformOptions options, double frameDelta, uint64_t seed)
    : world_(std::make_unique<World>(std::make_unique<SimulatedClock>(frameDelta), seed)) {
    options.headless = true;
    installPlatform(*world_, options);
}

} // namespace bramble::testing
