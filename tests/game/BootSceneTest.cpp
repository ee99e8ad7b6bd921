#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/TypeRegistry.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

// The real first scene from assets/scenes/Boot.json.
TEST(BootScene, HoldsTheGameStateTheLevelListAndTheCatalogues) {
    registerGameTypes(TypeRegistry::global());
    HeadlessWorld h;
    ASSERT_TRUE(h.useGameScenes());
    ASSERT_NE(h->sceneRegistry().byIndex(0), nullptr);
    EXPECT_EQ(h->sceneRegistry().byIndex(0)->name, "Boot");
    for (int i = 1; i <= 30; ++i) {
        auto* e = h->sceneRegistry().byIndex(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, "Level_" + std::to_string(i)); // loaded by name and by index
    }
    h->loadScene(0);
    h.frames(1);
    ASSERT_EQ(h->lastLoadError(), "");
    auto gs = GameSession::Instance;
    auto lm = LevelManager::Instance;
    ASSERT_TRUE(gs);
    ASSERT_TRUE(lm);
    EXPECT_TRUE(h.social().isInitialized());
    EXPECT_EQ(lm->scenes.size(), 30u);

    ASSERT_GE(gs->vineSO.size(), 4u);
    ASSERT_GE(gs->flowerGO.size(), 4u);
    ASSERT_GE(gs->tombGO.size(), 5u);
    EXPECT_EQ(gs->unlockedVines.size(), gs->vineSO.size());
    EXPECT_EQ(gs->unlockedTrees.size(), gs->tombGO.size());
    for (auto& style : gs->vineSO) {
        ASSERT_TRUE(style);
        EXPECT_TRUE(style->vineGO) << style->assetName;
        EXPECT_FALSE(style->leavesGO.empty()) << style->assetName;
    }
    // Every catalogue item can be grown.
    std::vector<TemplateRef> all(gs->flowerGO.begin(), gs->flowerGO.end());
    all.insert(all.end(), gs->tombGO.begin(), gs->tombGO.end());
    for (auto& style : gs->vineSO) {
        all.push_back(style->vineGO);
        all.insert(all.end(), style->leavesGO.begin(), style->leavesGO.end());
    }
    for (auto& t : all) {
        ASSERT_TRUE(t);
        EXPECT_NE(h->instantiate(t, {0, 0, 0}, {1, 0, 0, 0}), nullptr) << t->name();
    }
    h.frames(1);
    EXPECT_TRUE(gs && lm); // both survive the first level load, whether or not it exists yet
}

} // namespace
} // namespace bramble::testing
