#include "support/HeadlessWorld.h"

#include "platform/assets/AssetDatabase.h"

namespace bramble::testing {

HeadlessWorld::HeadlessWorld(PlatformOptions options, double frameDelta, uint64_t seed)
    : world_(std::make_unique<World>(std::make_unique<SimulatedClock>(frameDelta), seed)) {
    options.headless = true;
    world_->setService<KeyValueStore>(store_);
    world_->setService<AnalyticsService>(analytics_);
    world_->setService<SocialService>(social_);
    world_->setService<AdNetwork>(ads_);
    bool gameAssets = options.assetDir.empty();
    installPlatform(*world_, options);
    // On the game's own assets, suites number their scenes themselves; useGameScenes() brings back
    // the game's list. A suite that names its own asset folder keeps that folder's list.
    if (gameAssets) world_->sceneRegistry().clear();
}

TestAdNetwork& HeadlessWorld::useAds(TestAdConfig config) {
    ads_ = std::make_shared<TestAdNetwork>(config);
    world_->setService<AdNetwork>(ads_);
    return *ads_;
}

void HeadlessWorld::removeAds() {
    world_->setService<AdNetwork>(std::shared_ptr<AdNetwork>());
}

bool HeadlessWorld::useGameScenes() {
    auto* db = world_->service<AssetDatabase>();
    if (!db) return false;
    auto error = world_->sceneRegistry().loadList(db->assetDir() + "/scenes/scenes.json");
    if (error) Log::error(*error);
    return !error;
}

} // namespace bramble::testing
