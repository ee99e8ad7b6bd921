/*
 * Loads set pieces into a headless world and reads the captured log for warnings about them. The
 * first test parses an inline JSON scene inside a level builder and matches the warnings by object
 * path, with sound pieces beside faulty ones to show that these stay silent. The second walks the
 * game's own scene list and expects no such warning. Both depend on stepping frames after a load
 * before the log is read.
 */
#include "support/LevelRig.h"

#include "game/GameModule.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace bramble {
namespace {

using testing::LevelRig;

// Every way a set piece can hold the camera for good, and one of each done right.
constexpr const char* kStallScene = R"({
  "version": 1,
  "objects": [
    {"id": "stages", "name": "Stages", "components": [{"type": "StageController",
      "fields": {"stageEnemies": [{"ref": "stage0"}]}}]},
    {"id": "script", "name": "Script", "components": [{"type": "Movement", "enabled": false}]},
    {"id": "stage0", "name": "Stage 0", "children": [
      {"name": "EmptyBridge", "components": [{"type": "VineBridge"}]},
      {"id": "point", "name": "Point", "tag": "Bridge", "components": [{"type": "BoxCollider", "enabled": false}]},
      {"name": "Bridge", "components": [{"type": "VineBridge", "fields": {"bridgePoint": [{"ref": "point"}]}}]},
      {"name": "Mute", "components": [{"type": "DestructibleObject", "fields": {"useCustomMode": true}}]},
      {"id": "crate", "name": "Crate", "components": [{"type": "DestructibleObject", "fields": {
        "useCustomMode": true, "scriptsToRunOnDestroy": [{"ref": "script", "component": "Movement"}]}}]},
      {"id": "wall", "name": "Wall", "components": [{"type": "DestructibleObject", "enabled": false}]},
      {"name": "Group", "components": [{"type": "InteractibleObject", "fields": {
        "triggerObjects": [{"ref": "crate"}, {"ref": "wall"}]}}]}]}
  ]
})";

TEST(StallCheck, WarnsAboutEachSetPieceThatCanHoldTheCameraForGood) {
    LevelRig rig;
    rig.openLevel("Level_Stall", [&rig](Scene& s) {
        std::string error;
        // A failed ASSERT here leaves only the lambda, so the parser's error text is what explains
        // the log checks that then fail.
        ASSERT_TRUE(rig.world().service<AssetDatabase>()->loadSceneText(s, kStallScene, "stall.json", error))
            << error;
    });
    auto& log = rig.headless().log();
    EXPECT_TRUE(log.containsSubstring("Level_Stall: Stage 0/EmptyBridge: VineBridge has no bridge points"));
    // The slash before the name matters: "Stage 0/EmptyBridge:" does not contain this text, so
    // only the bridge with a point is tested.
    EXPECT_FALSE(log.containsSubstring("Stage 0/Bridge:"));
    EXPECT_TRUE(
        log.containsSubstring("Level_Stall: Stage 0/Mute: DestructibleObject in custom mode has no scripts"));
    // Crate has a script to run, so it passes the check that Mute fails; it is reported because
    // Group lists it in triggerObjects.
    EXPECT_TRUE(log.containsSubstring("Level_Stall: Stage 0/Crate: DestructibleObject in custom mode never "
                                      "reports to the InteractibleObject "
                                      "Stage 0/Group"));
    // Wall is in the same list but leaves useCustomMode unset, so being a trigger object is not
    // enough for a warning.
    EXPECT_FALSE(log.containsSubstring("Stage 0/Wall:"));
}

TEST(StallCheck, TheGamesLevelsHaveNone) {
    testing::HeadlessWorld h;
    registerGameTypes(TypeRegistry::global());
    ASSERT_TRUE(h.useGameScenes());
    h->loadScene(0);
    h.frames(2);
    // Scene 0 was loaded above and stepped first, so the walk begins at 1.
    for (int i = 1; i < h->sceneRegistry().count(); ++i) {
        std::string name = h->sceneRegistry().byIndex(i)->name;
        SCOPED_TRACE(name);
        h->loadScene(name);
        h.frames(3);
        // Without this, a level that failed to load would pass for having logged nothing.
        ASSERT_EQ(h->activeScene()->name(), name);
        // The log is not cleared between levels, so a warning fails the later levels too; the
        // first traced name is the one to look at.
        EXPECT_FALSE(h.log().containsSubstring("stalls"));
        EXPECT_FALSE(h.log().containsSubstring("no bridge points"));
    }
}

} // namespace
} // namespace bramble
