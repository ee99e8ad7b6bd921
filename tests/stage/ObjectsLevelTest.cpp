/*
 * Loads the ObjectsLevel scene through the game's own scenes and checks the state its world
 * objects start in, without playing the stages. The session is given its vine, flower and tomb
 * assets first, then the scene is loaded and stepped for two frames before anything is looked up.
 * The checks separate what is ready at once from what stays disabled until an earlier step of the
 * level switches it on.
 */
#include "support/LevelRig.h"

#include "enemies/CeillingGrabber.h"
#include "enemies/CoinBox.h"
#include "enemies/DestructibleObject.h"
#include "enemies/EnemyKiller.h"
#include "enemies/ExplosiveBarrel.h"
#include "enemies/FloorGrabber.h"
#include "enemies/ForceApplier.h"
#include "enemies/MassChanger.h"
#include "enemies/Movement.h"
#include "enemies/PlantMonster.h"
#include "enemies/Pointer.h"
#include "game/GameSession.h"
#include "game/VineScriptableObj.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "stage/InterStageEvents.h"
#include "stage/InteractibleObject.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using testing::LevelRig;

// The world objects' level from its file (the bot plays it through in the end-to-end runs).
TEST(ObjectsLevel, HoldsEachWorldObjectWaitingForItsTurn) {
    LevelRig rig;
    ASSERT_TRUE(rig.headless().useGameScenes());
    auto* db = rig.world().service<AssetDatabase>();
    // Put in the session before loadScene, so that they are already there when the scene's objects
    // first run.
    rig.session().vineSO = {db->asset<VineScriptableObj>("Vine_Green")};
    rig.session().flowerGO = {db->templateByName("Flower_Daisy")};
    rig.session().tombGO = {db->templateByName("Tomb_Oak")};
    rig.world().loadScene("ObjectsLevel");
    rig.frames(2);
    ASSERT_EQ(rig.world().lastLoadError(), "");
    World& w = rig.world();
    EXPECT_EQ(w.findComponents<ExplosiveBarrel>().size(), 1u);
    EXPECT_EQ(w.findComponents<EnemyKiller>().size(), 1u);
    EXPECT_EQ(w.findComponents<ForceApplier>().size(), 1u);
    EXPECT_EQ(w.findComponents<MassChanger>().size(), 1u);
    EXPECT_EQ(w.findComponents<Movement>().size(), 1u);
    // The argument true brings disabled components into the search; without it this box, disabled
    // at the start, would be missed.
    auto boxes = w.findComponents<CoinBox>(true);
    // ASSERT rather than EXPECT, because the next line indexes the list and an empty one must end
    // the test here.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0]->enabled()) << "pays only once its crate breaks";

    // Three breakables: the crate now, the wall once stage 0 is clear, the door as stage 1.
    auto breakables = w.findComponents<DestructibleObject>(true);
    ASSERT_EQ(breakables.size(), 3u);
    int waiting = 0;
    for (auto* d : breakables) {
        EXPECT_EQ(d->destructibleObjects.size() >= 12, true) << d->object().name;
        if (!d->enabled()) {
            ++waiting;
            EXPECT_FALSE(d->col->enabled()) << d->object().name << ": no seed breaks it before its turn";
        }
    }
    // One of the three is enabled from the start, which leaves the wall and the door.
    EXPECT_EQ(waiting, 2);
    StageController* stage = rig.session().stageController.get();
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->stageEnemies.size(), 3u);
    // The first two stages each hand over to one script when cleared.
    for (int s : {0, 1}) {
        auto* events = stage->stageEnemies[size_t(s)]->getComponent<InterStageEvents>();
        ASSERT_NE(events, nullptr) << s;
        EXPECT_EQ(events->scriptsToRun.size(), 1u);
    }
    EXPECT_FALSE(rig.world().findComponent<InteractibleObject>(true)->enabled());

    // Stage 2 also holds a plant monster, unarmed until its stage starts, beside the traps.
    auto plants = w.findComponents<PlantMonster>(true);
    ASSERT_EQ(plants.size(), 1u);
    // Being under stage 2's root ties the plant to that stage.
    EXPECT_TRUE(plants[0]->object().isChildOf(stage->stageEnemies[2].get()));
    EXPECT_FALSE(plants[0]->object().getComponent<Collider>()->enabled());
    EXPECT_TRUE(rig.session().playerCtrl->plantRunPoint);
    EXPECT_EQ(w.findComponents<CeillingGrabber>().size(), 1u);
    EXPECT_EQ(w.findComponents<FloorGrabber>().size(), 1u);
    auto pointers = w.findComponents<Pointer>();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_TRUE(pointers[0]->grabber);
}

} // namespace
} // namespace bramble
