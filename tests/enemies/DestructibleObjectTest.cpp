/*
 * Breaks doors by damage, by a direct call and in groups, and checks when their pieces come loose,
 * how they fly, shrink and glow, and what the level does next. The Door fixture builds the level
 * in code; after open(), a test calls a door's methods and runs the rig until the timed effects
 * are due. A broken door is followed by one of three things: its own scripts, a waiting
 * InteractibleObject that counts its doors down, or the camera moving on along its track. The
 * Group fixture adds the second kind, with doors that stay switched off until start().
 */
#include "support/LevelRig.h"

#include "enemies/CoinBox.h"
#include "enemies/DestructibleObject.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/DollyCart.h"
#include "platform/render/DollyTrack.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "stage/InteractibleObject.h"
#include "stage/StageController.h"

#include <gtest/gtest.h>

#include <functional>

namespace bramble {
namespace {

using testing::LevelRig;

constexpr double kFrame = 1.0 / 60;
constexpr double kTol = kFrame + 1e-6;
constexpr int kDebris = 15;
// Both colours are dark enough for a pulse to raise their red visibly; the pulse test looks for a
// rise of more than 0.05.
const Color kPieceColor{0.4f, 0.3f, 0.2f, 1};
const Color kPieceEmission{0.1f, 0.1f, 0.1f, 1};

// An empty component: its enabled flag alone tells whether a follow-up has run.
struct Script : Component {};

// Sets a private designer setting as a level file would, before the component is created.
template <class T> void setField(Component* c, const char* type, const char* name, T value) {
    // The field is found by name at run time and written through an untyped pointer, so T must be
    // exactly the type the field is declared with; nothing checks it. An unknown name fails the
    // test but leaves only this function.
    const TypeInfo* info = TypeRegistry::global().find(type);
    ASSERT_TRUE(info && info->field(name));
    *static_cast<T*>(info->field(name)->member(info->componentSelf(c))) = std::move(value);
}

// health has to stay first, because some tests pass it alone as open({2}); the other fields are
// named in calls and must keep their order.
struct DoorSpec {
    float health = 1;
    bool useEmission = false;
    bool useGlow = true;
    bool custom = false;
    // Seconds added before the pieces shrink: they are gone 3 s after coming loose with 0, and 5 s
    // after with 2.
    float shrinkDelay = 0;
    LayerMask layer = LayerMask::of(kDebris);
    bool waitsForGroup = false; // an interactible object starts it
};

// A door 5 units ahead: an intact model, a static frame, four kinematic pieces on the debris layer
// with their own material, and the explosion point 1 unit towards the camera. A floor under it, a
// stage controller with two stages on a track, and a script for custom mode.
class Door : public ::testing::Test {
  protected:
    // group: an interactible object, switched off, waits for the doors; moveOn is its moveDollyOnComplete.
    void open(DoorSpec spec, int doors = 1, bool group = false, bool moveOn = true) {
        rig.openLevel("Level_Door" + std::to_string(opened++), [this, spec, doors, group, moveOn](Scene& s) {
            SceneObject* floor = s.createObject("Floor");
            floor->setPosition({0, -0.5f, 5});
            floor->addComponent<BoxCollider>()->size = {20, 1, 20};
            SceneObject* track = s.createObject("Track");
            auto* t = track->addComponent<DollyTrack>();
            t->waypoints = {{0, 1.6f, 0}, {0, 1.6f, 4}};
            SceneObject* cam = s.createObject("Camera");
            cam->addComponent<DollyCart>()->track = t->handle<DollyTrack>();
            auto* sc = s.createObject("Stages")->addComponent<StageController>();
            sc->vcam = cam->handle();
            // No delay of the stage's own, so the times measured are those of the door or the
            // group.
            sc->dollyMoveDelay = 0;
            // Two stages with one path position between them leave room for a single move of the
            // camera, from stage 0 to stage 1.
            sc->stageEnemies = {s.createObject("Stage0")->handle(), s.createObject("Stage1")->handle()};
            sc->stagePathPositions = {1};
            auto* waiting = s.createObject("Script")->addComponent<Script>();
            // Starts switched off, so finding it enabled later proves that something ran it.
            waiting->setEnabled(false);
            std::vector<Handle<DestructibleObject>> built;
            // Doors stand 6 apart while the frame, their widest part, is 2.4, so neighbours don't
            // touch.
            for (int i = 0; i < doors; ++i)
                built.push_back(build(s, spec, float(i) * 6, waiting)->handle<DestructibleObject>());
            if (group) {
                auto* io = s.createObject("Group")->addComponent<InteractibleObject>();
                // Kept off until a test enables it, which gives the test the chance to see the
                // doors before the group has started them.
                io->setEnabled(false);
                setField(io, "InteractibleObject", "triggerObjects", built);
                setField(io, "InteractibleObject", "scriptsToRun",
                         std::vector<Handle<Component>>{waiting->handle()});
                setField(io, "InteractibleObject", "moveDollyOnComplete", moveOn);
            }
        });
        script = rig.world().findComponent<Script>(true);
        stage = rig.session().stageController.get();
        ASSERT_NE(stage, nullptr);
    }
    // The root sits at y = 1 and the door is 2 high, so it stands on the floor at y = 0.
    DestructibleObject* build(Scene& s, const DoorSpec& spec, float x, Script* waiting) {
        SceneObject* root = s.createObject("Door");
        root->tag = "Door";
        root->setPosition({x, 1, 5});
        root->addComponent<BoxCollider>()->size = {2, 2, 0.2f};
        SceneObject* intact = s.createObject("Intact", root);
        intact->addComponent<MeshRenderer>()->setMesh("Box");
        SceneObject* frame = s.createObject("Frame", root);
        frame->addComponent<BoxCollider>()->size = {2.4f, 0.2f, 0.3f};
        SceneObject* pieces = s.createObject("Pieces", root);
        // Inactive as in a level where the intact model shows first; the door must still find the
        // pieces for its lists.
        pieces->setActive(false);
        auto material = std::make_shared<Material>("Lit");
        material->setColor("_Color", kPieceColor);
        material->setColor("_EmissionColor", kPieceEmission);
        for (int i = 0; i < 4; ++i) {
            SceneObject* p = s.createObject("Piece", pieces);
            p->setLayer(kDebris);
            // Makes a grid of two by two: piece 0 at (-0.5, -0.5), 1 at (0.5, -0.5), 2 at (-0.5,
            // 0.5) and 3 at (0.5, 0.5). All lie off the axis of the explosion point, so the push
            // reaches them at an angle and sets them spinning.
            p->setLocalPosition({i % 2 ? 0.5f : -0.5f, i / 2 ? 0.5f : -0.5f, 0});
            p->addComponent<BoxCollider>()->size = glm::vec3(0.9f, 0.9f, 0.1f);
            auto* body = p->addComponent<PhysicsBody>();
            // Holds the pieces in place as a standing door until the break lets them go.
            body->isKinematic = true;
            auto* r = p->addComponent<MeshRenderer>();
            r->setMesh("Box");
            r->setSharedMaterial(material);
        }
        SceneObject* point = s.createObject("ExplosionPoint", root);
        // In front of the door on the side of lower z, so a push away from it drives the pieces
        // towards +z.
        point->setLocalPosition({0, 0, -1});
        auto* d = root->addComponent<DestructibleObject>();
        d->intactObject = intact->handle();
        d->staticParent = frame->handle();
        d->destructibleParent = pieces->handle();
        d->destructibleLayer = spec.layer;
        d->explosionPoint = point->handle();
        d->health = spec.health;
        d->useEmission = spec.useEmission;
        d->useGlow = spec.useGlow;
        d->shrinkDelay = spec.shrinkDelay;
        d->useCustomMode = spec.custom;
        // Without custom mode the list stays empty, so the tests can tell that the script was left
        // alone.
        if (spec.custom) d->scriptsToRunOnDestroy = {waiting->handle()};
        if (spec.waitsForGroup) d->setEnabled(false);
        return d;
    }
    std::vector<DestructibleObject*> doors() { return rig.world().findComponents<DestructibleObject>(true); }
    DestructibleObject& door() { return *doors().front(); }
    std::vector<PhysicsBody*> pieces(DestructibleObject& d) {
        return d.destructibleParent->getComponentsInChildren<PhysicsBody>(true);
    }
    Color pieceColor(const char* property) {
        return pieces(door()).front()->object().getComponent<MeshRenderer>()->material()->getColor(property);
    }
    double until(const std::function<bool()>& f, double limit = 10) { return rig.runUntil(f, limit); }

    LevelRig rig{true};
    int opened = 0;
    Script* script = nullptr;
    StageController* stage = nullptr;
};

// The pieces take the intact model's place from the start, not at the break; as they are kinematic
// they still look like a whole door.
TEST_F(Door, StartsShowingItsPiecesAndFillsItsListsAtCreation) {
    open({});
    DestructibleObject& d = door();
    EXPECT_FALSE(d.intactObject->activeSelf());
    EXPECT_TRUE(d.destructibleParent->activeSelf());
    EXPECT_EQ(d.destructibleObjects.size(), 4u) << "the pieces were inactive at creation";
    // The frame's collider only: the door's own is held apart in col, and those of the pieces
    // aren't counted.
    EXPECT_EQ(d.staticColliders.size(), 1u);
    ASSERT_TRUE(d.col);
    EXPECT_EQ(&d.col->object(), &d.object());
}

TEST_F(Door, BreaksOnDamageOrASeed) {
    struct Case {
        const char* name;
        float health;
        std::function<void(DestructibleObject&)> hit;
        // Seconds from the first hit. TakeDamage works by time: called each frame with 1 it needs
        // 0.2 s, about 12 frames, to use up a health of 1, while one projectile hit of 1 does it
        // at once.
        double breaksAfter;
    };
    Case cases[] = {
        {"one projectile hit on health 1", 1, [](DestructibleObject& d) { d.TakeDamageProjectile(1); }, 0},
        {"damage 1 each frame on health 1", 1, [](DestructibleObject& d) { d.TakeDamage(1); }, 0.2},
        {"a seed on health 100", 100, [](DestructibleObject& d) { d.Destruction(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({c.health});
        DestructibleObject& d = door();
        // The condition does the hitting, so the door is hit once each time the rig checks it.
        double t = rig.runUntil(
            [&] {
                c.hit(d);
                return d.destructionTriggered;
            },
            2);
        EXPECT_NEAR(t, c.breaksAfter, kTol);
    }
    open({2});
    door().TakeDamageProjectile(1);
    EXPECT_FALSE(door().destructionTriggered) << "health 2 takes two hits";
}

TEST_F(Door, PiecesComeLooseASecondAfterTheBreakThenShrinkAndGo) {
    struct Case {
        float shrinkDelay;
        // The break is the moment the pieces come loose, 1 s after Destruction is called, so with
        // a shrinkDelay of 0 they are gone 4 s after the call.
        double goneAfter; // after the break
    };
    for (Case c : {Case{0, 3}, Case{2, 5}, Case{4, 7}}) {
        SCOPED_TRACE(c.shrinkDelay);
        open({.shrinkDelay = c.shrinkDelay});
        DestructibleObject& d = door();
        std::vector<PhysicsBody*> ps = pieces(d);
        float startY = ps[0]->object().position().y;
        d.Destruction();
        d.Destruction(); // once only
        // Stops two frames short of the second; the three frames that follow end one frame past
        // it, so the change is caught between the two checks.
        rig.run(1 - 2 * kFrame);
        EXPECT_TRUE(ps[0]->isKinematic);
        EXPECT_TRUE(d.col->enabled());
        rig.frames(3);
        EXPECT_FALSE(d.col->enabled());
        EXPECT_FALSE(d.staticColliders[0]->enabled());
        for (PhysicsBody* p : ps)
            EXPECT_FALSE(p->isKinematic);
        double gone = until([&] { return !d.destructibleParent->activeSelf(); });
        // The wait began 1 s and one frame after the call, so both are added before comparing.
        EXPECT_NEAR(gone + 1 + kFrame, 1 + c.goneAfter, 2 * kTol) << "since the seed";
        EXPECT_LT(ps[0]->object().position().y, startY - 0.3f) << "fell";
        EXPECT_NEAR(ps[0]->object().localScale().x, 0, 1e-4);
    }
}

TEST_F(Door, OnlyPushesBodiesOnItsLayerAwayFromTheExplosionPoint) {
    struct Case {
        LayerMask layer;
        bool pushed;
    };
    // The pieces are on layer 15, so a mask of layer 3 alone misses them: they come loose but get
    // no push.
    for (Case c : {Case{LayerMask::of(kDebris), true}, Case{LayerMask::of(3), false}}) {
        SCOPED_TRACE(c.pushed);
        open({.layer = c.layer});
        DestructibleObject& d = door();
        d.Destruction();
        // A few frames after the break, time enough for the push to show. Gravity doesn't act
        // along z, so speed there can only come from the explosion.
        rig.run(1 + 4 * kFrame);
        for (PhysicsBody* p : pieces(d))
            if (c.pushed) {
                EXPECT_GT(p->velocity().z, 0.5f) << "away from the point on the camera's side";
                EXPECT_GT(glm::length(p->angularVelocity()), 3.0f) << "pushed off its centre: it tumbles";
            } else {
                EXPECT_NEAR(p->velocity().z, 0, 1e-3);
                EXPECT_NEAR(glm::length(p->angularVelocity()), 0, 1e-3);
            }
        // Shrinking doesn't depend on the mask, so pieces that weren't pushed have to disappear
        // too.
        rig.run(0.5);
        EXPECT_LT(pieces(d)[0]->object().localScale().x, 1) << "shrinking either way";
    }
}

TEST_F(Door, PulsesOneColourOfItsPieces) {
    struct Case {
        bool emission, glow;
        bool emissionPulses, colorPulses;
    };
    // Glow is the switch, emission picks the target: with both on the emission colour pulses and
    // the base colour rests, with glow alone it's the other way round.
    for (Case c :
         {Case{true, true, true, false}, Case{false, true, false, true}, Case{false, false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "emission " << c.emission << " glow " << c.glow);
        open({.useEmission = c.emission, .useGlow = c.glow});
        rig.run(0.4);
        EXPECT_EQ(pieceColor("_EmissionColor").r > kPieceEmission.r + 0.05f, c.emissionPulses);
        EXPECT_EQ(pieceColor("_Color").r > kPieceColor.r + 0.05f, c.colorPulses);
        // A pulse brightens the colour but must leave the alpha at 1, or the pieces would turn
        // transparent.
        EXPECT_NEAR(pieceColor("_Color").a, 1, 1e-5);
    }
}

TEST_F(Door, FollowsUpWithItsScriptsItsGroupOrTheCamera) {
    // Custom mode wins over a waiting group; the group is never told.
    open({.custom = true});
    // Added by hand after the level is open and tied to the door through intObj, so that the door
    // has both a group and custom mode to choose from.
    auto* io = rig.world().createObject("Group")->addComponent<InteractibleObject>();
    door().intObj = io->handle<InteractibleObject>();
    door().Destruction();
    rig.run(1 + 2 * kFrame);
    EXPECT_TRUE(script->enabled());
    // Being told would have lowered the count to -1.
    EXPECT_EQ(io->remaining(), 0) << "no trigger objects, never lowered";
    // Well past the 2 s at which a door without scripts or a group moves the camera on.
    rig.run(4);
    EXPECT_FALSE(stage->moveDolly);
    EXPECT_FLOAT_EQ(stage->dolly->pathPosition, 0);

    // Neither: the camera moves on 2 s after the seed (dollyMoveDelay is 0 here).
    open({});
    door().Destruction();
    EXPECT_NEAR(until([&] { return stage->moveDolly; }), 2.0, kTol);
    EXPECT_FALSE(script->enabled());
}

TEST_F(Door, TheHintShowsInTheFirstFiveLevels) {
    // 4 and 5 lie on either side of the limit: with four levels played the fifth is on, the last
    // to show the hint.
    for (int played : {0, 4, 5, 9}) {
        SCOPED_TRACE(played);
        // Set before the level opens, because the hint is already decided by the time openLevel
        // returns.
        rig.levelManager()->levelsPlayed = played;
        rig.openLevel("Level_Hint" + std::to_string(played), [](Scene& s) {
            SceneObject* root = s.createObject("Door");
            SceneObject* hint = s.createObject("Hint", root);
            hint->setActive(false);
            // This door has no pieces, model or explosion point, so it also has to start with
            // those handles empty.
            root->addComponent<DestructibleObject>()->onBoardGO = hint->handle();
        });
        EXPECT_EQ(rig.world().findComponent<DestructibleObject>()->onBoardGO->activeSelf(), played <= 4);
    }
}

TEST_F(Door, InflatesToItsScale) {
    rig.openLevel("Level_Inflate", [](Scene& s) {
        auto* d = s.createObject("Door")->addComponent<DestructibleObject>();
        d->inflate = true;
        d->inflatedScale = 1.5f;
    });
    rig.run(1.1);
    EXPECT_NEAR(rig.world().findComponent<DestructibleObject>()->object().localScale().y, 1.5f, 1e-4);
}

// An interactible object with two doors that wait for it, switched off until a test starts it.
class Group : public Door {
  protected:
    // Both doors and the group are off when this returns; nothing happens until start().
    void openGroup(bool moveOn = true) {
        open({.waitsForGroup = true}, 2, true, moveOn);
        group = rig.world().findComponent<InteractibleObject>(true);
        ASSERT_NE(group, nullptr);
    }
    void start() {
        group->setEnabled(true);
        rig.frames(2); // its start, then the doors'
    }
    void breakDoor(int i) {
        doors()[size_t(i)]->Destruction();
        // Runs just past the second between the call and the break, so the group has been told by
        // the time this returns and remaining() can be read straight away.
        rig.run(1 + 2 * kFrame);
    }
    InteractibleObject* group = nullptr;
};

TEST_F(Group, SwitchesItsDoorsOnAndMovesOnWhenTheLastBreaks) {
    openGroup();
    for (DestructibleObject* d : doors())
        EXPECT_FALSE(d->started()) << "waiting for the group";
    start();
    for (DestructibleObject* d : doors()) {
        EXPECT_TRUE(d->enabled());
        EXPECT_EQ(d->intObj.get(), group);
        EXPECT_FALSE(d->intactObject->activeSelf());
    }
    // The count starts at the two doors and falls to 1, which isn't enough for a follow-up; only
    // the break that brings it to 0 runs the script and moves the camera.
    breakDoor(0);
    EXPECT_EQ(group->remaining(), 1);
    EXPECT_FALSE(script->enabled());
    rig.run(2);
    EXPECT_FALSE(stage->moveDolly) << "one door is still standing";
    breakDoor(1);
    EXPECT_TRUE(script->enabled());
    EXPECT_TRUE(stage->moveDolly);
}

TEST_F(Group, ActsOnceHoweverOftenItIsTold) {
    openGroup();
    start();
    for (int i = 0; i < 4; ++i)
        group->HitTriggerObj();
    // Two doors and four reports give 2 - 4 = -2: the count goes on below zero, but the follow-up
    // belongs to the step that reaches zero.
    EXPECT_EQ(group->remaining(), -2);
    EXPECT_TRUE(script->enabled());
    // Lets the first move finish; if a later report had asked for another, moveDolly would be set
    // again within the next second.
    until([&] { return stage->currentStage == 1; });
    rig.run(1);
    EXPECT_FALSE(stage->moveDolly) << "a single move on";
}

TEST_F(Group, WithoutMoveOnItOnlySwitchesItsScriptsOn) {
    // With moveDollyOnComplete off, the camera has to stay at stage 0 even after both doors are
    // gone.
    openGroup(false);
    start();
    breakDoor(0);
    breakDoor(1);
    EXPECT_TRUE(script->enabled());
    rig.run(3);
    EXPECT_FALSE(stage->moveDolly);
    EXPECT_EQ(stage->currentStage, 0);
}

// The move on waits out the stage's delay after the last report. That wait must not hang on the
// group's own object, which a level may switch off or destroy in the meantime.
TEST_F(Group, ItsMoveOnSurvivesItsObjectGoingAway) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        openGroup();
        // Set after opening, since open() puts the delay at 0. One second leaves a gap in which
        // the group can go away before the camera moves.
        stage->dollyMoveDelay = 1;
        start();
        // Reports straight to the group in place of breaking the doors, so the 1 s measured below
        // is the stage's delay alone.
        group->HitTriggerObj();
        group->HitTriggerObj();
        if (destroy)
            group->object().destroy();
        else
            group->object().setActive(false);
        EXPECT_NEAR(until([&] { return stage->moveDolly; }, 3), 1.0, kTol);
    }
}

} // namespace
} // namespace bramble
