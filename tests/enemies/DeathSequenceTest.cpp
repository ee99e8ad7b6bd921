#include "support/LevelRig.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/render/Camera.h"
#include "platform/render/DollyCart.h"
#include "platform/render/DollyTrack.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/TombTree.h"
#include "stage/StageController.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace bramble {
namespace {

using testing::LevelRig;

constexpr double kFrame = 1.0 / 60;
// A timed change shows on the first frame at or after its due time, so it may be seen up to one
// frame late; the extra 1e-6 absorbs rounding in the clock.
constexpr double kTol = kFrame + 1e-6;
constexpr int kGroundLayer = 1;
// Uneven on purpose: a size factor of 3 must give (1.5, 1.8, 1.5), so growth that overwrote the
// scale with a uniform one would be noticed.
const glm::vec3 kTreeScale{0.5f, 0.6f, 0.5f};

// An empty marker by which trees() finds what treeTemplate has made.
struct TreeMark : Component {};

// Tests fill this with designated initialisers, which must follow the order of declaration: moving
// a field here breaks their calls.
struct EnemyShape {
    glm::vec3 position{0, 0, 5};
    float spineHeight = 0.5f; // the body part that stands for the enemy
    float health = 100;
    bool boss = false;
    // Steps of creep damage for each vine. With the 1 point of the impact and 0.1 a step, 20 steps
    // cost 1 + 20 * 0.1 = 3 health, and 0 steps cost 1.
    int ticks = 20;
    bool hat = false;       // a hat with a collider and a body, after the spine
    bool extraBody = false; // one more body than colliders
};

// A floor on the ground layer (top at y = 0), a ceiling 4 units up, the shooter with its vine holder,
// the tomb tree catalogue, and enemies of a spine body (no gravity, so it stays where it is put),
// an optional hat, and a body renderer.
class Deaths : public ::testing::Test {
  protected:
    // Replaces the level, so pointers taken from an earlier call must not be used after it. The
    // assertion at the end leaves only this function when it fails, not the test that called it.
    void open(std::vector<EnemyShape> shapes, std::optional<glm::vec3> camera = {}) {
        // A catalogue of one with index 0 leaves the burial a single tree to choose, the one that
        // carries TreeMark.
        rig.session().tombGO = {treeTemplate};
        rig.session().tombTreeID = 0;
        // The counter gives the levels opened within one test different names: Level_D0, Level_D1
        // and so on.
        rig.openLevel("Level_D" + std::to_string(opened++), [this, shapes, camera](Scene& s) {
            SceneObject* floor = s.createObject("Floor");
            floor->setLayer(kGroundLayer);
            floor->setPosition({0, -0.5f, 0});
            floor->addComponent<BoxCollider>()->size = {40, 1, 40};
            SceneObject* ceiling = s.createObject("Ceiling");
            ceiling->setLayer(kGroundLayer);
            // The box is 1 thick, so its underside lies at 4.5 - 0.5 = 4, the surface on which the
            // hanging case expects its tree.
            ceiling->setPosition({0, 4.5f, 0});
            ceiling->addComponent<BoxCollider>()->size = {40, 1, 40};
            SceneObject* vines = s.createObject("VineHolder");
            s.createObject("Shooter")->addComponent<ProjectileShooter>()->vineHolder = vines->handle();
            for (const EnemyShape& e : shapes)
                build(s, e);
            if (camera) {
                SceneObject* cam = s.createObject("Main Camera");
                cam->tag = "MainCamera";
                cam->setPosition(*camera);
                cam->addComponent<Camera>();
            }
        });
        // The controllers and the holder belong to the level just opened, so both are looked up
        // again on each call.
        all = rig.world().findComponents<EnemyController>();
        holder = rig.world().findObject("VineHolder");
        ASSERT_EQ(all.size(), shapes.size());
    }
    // The spine is made before the hat, and tests rely on that order: index 0 of the enemy's
    // colliders and rigidbodies is the spine, index 1 the hat.
    void build(Scene& s, const EnemyShape& shape) {
        SceneObject* obj = s.createObject("Enemy");
        obj->setPosition(shape.position);
        auto* body = addPart(s, obj, "Spine", {0, shape.spineHeight, 0}, "Ragdoll");
        if (shape.hat) addPart(s, obj, "Hat", {0, shape.spineHeight + 0.4f, 0}, "Untagged");
        if (shape.extraBody) {
            SceneObject* loose = s.createObject("Loose", obj);
            // A body without a collider makes the two lists unequal: two bodies against one
            // collider.
            loose->addComponent<PhysicsBody>()->useGravity = false;
        }
        auto* r = s.createObject("Body", obj)->addComponent<MeshRenderer>();
        r->setSharedMaterial(baseMat);
        auto* e = obj->addComponent<EnemyController>();
        e->health = shape.health;
        e->isBoss = shape.boss;
        e->ticks = shape.ticks;
        // The spine doubles as the body a vine would grab, so tests reach it through vineGrabRB
        // when they check freezing and sinking.
        e->vineGrabRB = body->handle<PhysicsBody>();
        // Only the floor and the ceiling are put on this layer, so the search for a place to grow
        // can't settle on the enemy's own parts.
        e->tombGrowLayer = LayerMask::of(kGroundLayer);
        e->bodyRenderer = r->handle<MeshRenderer>();
        e->baseBodyMat = baseMat;
        e->attackedBodyMat = hurtMat;
        e->deadBodyMat = deadMat;
        if (shape.hat) {
            SceneObject* hat = obj->find("Hat");
            e->hat = hat->handle();
            e->hatCol = hat->getComponent<Collider>()->handle<Collider>();
        }
    }
    static PhysicsBody* addPart(Scene& s, SceneObject* parent, const char* name, glm::vec3 at,
                                const char* tag) {
        SceneObject* part = s.createObject(name, parent);
        part->tag = tag;
        part->setLocalPosition(at);
        part->addComponent<BoxCollider>()->size = glm::vec3(0.3f);
        auto* b = part->addComponent<PhysicsBody>();
        b->useGravity = false;
        return b;
    }
    // at() throws when the index has no enemy, for example after an open() that failed, instead of
    // reading past the end.
    EnemyController& enemy(size_t i = 0) { return *all.at(i); }
    // Comparing the result asks which material object is in use, not whether two materials look
    // alike.
    const MaterialRef& bodyMaterial(EnemyController& e) { return e.bodyRenderer->sharedMaterial(); }
    // Searches the whole world in no promised order, so tests take front() only once they know
    // that there is exactly one.
    std::vector<SceneObject*> trees() {
        std::vector<SceneObject*> out;
        for (TreeMark* t : rig.world().findComponents<TreeMark>(true))
            out.push_back(&t->object());
        return out;
    }
    // Runs until `seconds` after `from` (a time taken with rig.now()).
    void runTo(double from, double seconds) {
        // Steps whole frames and stops on the first one at or after the target. Without the 1e-9,
        // a clock that rounding left a hair short would cost a frame too many.
        while (rig.now() - from < seconds - 1e-9)
            rig.frames(1);
    }

    LevelRig rig;
    int opened = 0;
    std::vector<EnemyController*> all;
    SceneObject* holder = nullptr;
    MaterialRef baseMat = std::make_shared<Material>("Lit", "Enemy");
    MaterialRef hurtMat = std::make_shared<Material>("Lit", "EnemyHurt");
    MaterialRef deadMat = std::make_shared<Material>("Lit", "EnemyDead");
    // The lambda captures nothing from the fixture, so the same template serves whichever level is
    // open.
    TemplateRef treeTemplate = std::make_shared<CodeTemplate>("Tomb", [](Scene& s, SceneObject* parent) {
        SceneObject* o = s.createObject("Tomb", parent);
        o->setLocalScale(kTreeScale);
        o->addComponent<TreeMark>();
        return o;
    });
};

TEST_F(Deaths, CreepDamageTakesALumpThenTicksAndAddsUpOverVines) {
    struct Case {
        const char* what;
        std::vector<double> vinesAt;
        int ticks;
        bool boss;
        float total;
        // (time since the first vine, hurt material expected)
        std::vector<std::pair<double, bool>> looks;
    };
    // A vine's creep lasts 20 * 0.1 = 2 s and then puts the base material back. With vines at 0
    // and 0.5 s the first one does so at 2 s, although the second still deals damage until about
    // 2.5 s; the look at 2.45 s holds that down. Damage adds up, 3 + 3 = 6. A boss loses the same
    // health but keeps its material.
    const std::vector<Case> cases = {
        {"one vine", {0}, 20, false, 3, {{0, true}, {1.0, true}, {1.95, true}, {2.0 + kTol, false}}},
        {"two vines 0.5 s apart", {0, 0.5}, 20, false, 6, {{1.0, true}, {2.0 + kTol, false}, {2.45, false}}},
        {"no ticks", {0}, 0, false, 1, {{0, false}}},
        {"a boss", {0}, 20, true, 3, {{0, false}, {1.0, false}, {2.5, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open({{.boss = c.boss, .ticks = c.ticks}});
        EnemyController& e = enemy();
        double start = rig.now();
        size_t nextVine = 0, nextLook = 0;
        // Long enough for the second vine, which ends at about 2.5 s, and for a stray later tick
        // to spoil the total.
        while (rig.now() - start < 3.5) {
            double t = rig.now() - start;
            // Vines due on a frame are applied before the looks due on it, so a look at time 0
            // sees the effect of the vine at time 0.
            while (nextVine < c.vinesAt.size() && c.vinesAt[nextVine] <= t + 1e-9) {
                e.ApplyVineCreepDagame();
                if (nextVine == 0 && c.ticks > 0) {
                    EXPECT_NEAR(e.health, 100 - 1.1f, 1e-4f) << "the impact and the first tick at once";
                }
                ++nextVine;
            }
            while (nextLook < c.looks.size() && c.looks[nextLook].first <= t + 1e-9) {
                EXPECT_EQ(bodyMaterial(e), c.looks[nextLook].second ? hurtMat : baseMat) << "at " << t;
                ++nextLook;
            }
            rig.frames(1);
        }
        // Fails if a look was set later than the loop runs, which would otherwise be skipped
        // unnoticed.
        EXPECT_EQ(nextLook, c.looks.size());
        EXPECT_NEAR(e.health, 100 - c.total, 1e-3f);
        EXPECT_FALSE(e.isDead);
    }
}

TEST_F(Deaths, CreepDamageKillsThroughTheHealthTestAndLeavesTheDeadMaterial) {
    // 2.05 - 1.1 leaves 0.95; nine more ticks leave 0.05 and the tenth gives -0.05. The odd 0.05
    // keeps the crossing away from exact zero, where float rounding would decide the frame.
    open({{.health = 2.05f}});
    EnemyController& e = enemy();
    e.ApplyVineCreepDagame();
    // 1.1 at once, then 0.1 a tick: below zero with the tenth tick after the first, at 1 s.
    EXPECT_NEAR(rig.runUntil([&] { return e.isDead; }, 3), 1.0, 2 * kTol);
    EXPECT_EQ(bodyMaterial(e), deadMat) << "the creep doesn't put the base material back after death";
    // Goes on to about 2.5 s, beyond the 2 s at which an unbroken creep would restore the base
    // material.
    rig.run(1.5);
    EXPECT_EQ(bodyMaterial(e), deadMat);
}

TEST_F(Deaths, ADeadEnemyTakesNoVineDamageAndNoBomb) {
    // The inner braces are one shape with all its defaults; a single pair would be an empty list
    // and give no enemy.
    open({{}});
    EnemyController& e = enemy();
    // The second argument marks the enemy as eaten, which kills it without a burial, so nothing
    // but the vine and the bomb could change it afterwards.
    e.Kill(false, true);
    e.ApplyVineCreepDagame();
    e.BombHit();
    // Outlasts both the creep of 2 s and the bomb's delay of 1 s.
    rig.run(2.5);
    EXPECT_FLOAT_EQ(e.health, 100);
    EXPECT_EQ(bodyMaterial(e), deadMat);
    EXPECT_EQ(rig.headless().log().count("KILL"), 1);
}

TEST_F(Deaths, ABombDoomsTheEnemyASecondLaterOnceHoweverManyPartsWereCaught) {
    for (bool boss : {false, true}) {
        SCOPED_TRACE(boss ? "a boss" : "an enemy");
        // The rig and its log live on between the two cases, so the first case's KILL would be
        // counted in the second.
        rig.headless().log().clear();
        open({{.boss = boss}});
        EnemyController& e = enemy();
        for (int part = 0; part < 3; ++part)
            e.BombHit();
        EXPECT_EQ(bodyMaterial(e), hurtMat) << "blasted, a boss too";
        EXPECT_NEAR(rig.runUntil([&] { return e.isDead; }, 2), 1.0, kTol);
        // Leaves time for a further kill from the second or third hit to reach the log.
        rig.run(0.5);
        EXPECT_EQ(rig.headless().log().count("KILL"), 1);
    }
}

TEST_F(Deaths, TheTombTreeGrowsFromTheFloorOrHangsFromTheCeilingAndTheBodySinksIntoIt) {
    struct Case {
        const char* what;
        bool vined; // pulled up by a ceiling grabber
        float spineHeight;
        bool boss;
        float surfaceY;
    };
    // The spine must be within a unit of its surface for a tree to grow: 0.5 above the floor, or 4
    // - 3.4 = 0.6 below the ceiling.
    for (const Case& c : {Case{"on the ground", false, 0.5f, false, 0}, Case{"a boss", false, 0.5f, true, 0},
                          Case{"hanging", true, 3.4f, false, 4}}) {
        SCOPED_TRACE(c.what);
        rig.headless().log().clear();
        open({{.position = {2, 0, 5}, .spineHeight = c.spineHeight, .boss = c.boss}});
        EnemyController& e = enemy();
        SceneObject* spine = &e.vineGrabRB->object();
        // A copy, because the enemy's position changes while it sinks and the end point is
        // measured from here.
        glm::vec3 spineAt = spine->position();
        double start = rig.now();
        e.Kill(c.vined, false);
        e.Kill(false, false); // a second death changes nothing
        // The burial has three steps, counted from Kill: at 1 s the body freezes and the tree
        // appears, by 2 s the tree has its full size, by 3 s the body has sunk and shrunk to
        // nothing.
        runTo(start, 1.0 - kFrame);
        EXPECT_TRUE(trees().empty()) << "not before a second has passed";
        EXPECT_FALSE(e.vineGrabRB->isKinematic);
        runTo(start, 1.0 + kTol);
        ASSERT_EQ(trees().size(), 1u);
        EXPECT_EQ(rig.headless().log().count("Grow tree"), 1);
        SceneObject* tree = trees().front();
        EXPECT_EQ(tree->parent(), holder);
        EXPECT_NEAR(glm::distance(tree->position(), glm::vec3(2, c.surfaceY, 5)), 0.0f, 1e-3f);
        // A tree on the ceiling is turned upside down, so its up axis points to -y and the dot
        // product is 1 there as well.
        EXPECT_NEAR(glm::dot(tree->up(), glm::vec3(0, c.vined ? -1 : 1, 0)), 1.0f, 1e-4f);
        EXPECT_TRUE(e.vineGrabRB->isKinematic) << "frozen";
        EXPECT_FALSE(spine->getComponent<Collider>()->enabled());

        runTo(start, 2.0 + kTol);
        // Dividing by the template's own scale leaves the size factor: exactly 3 for a boss,
        // somewhere from 1 to 1.5 for the others.
        float k = tree->localScale().y / kTreeScale.y;
        if (c.boss) {
            EXPECT_NEAR(k, 3.0f, 1e-4f);
        } else {
            EXPECT_GE(k, 1.0f - 1e-4f);
            EXPECT_LE(k, 1.5f + 1e-4f);
        }
        EXPECT_NEAR(tree->localScale().x / kTreeScale.x, k, 1e-4f) << "the template's proportions kept";
        runTo(start, 3.0 + kTol);
        EXPECT_EQ(e.object().localScale(), glm::vec3(0));
        // The root ends one unit beyond where the spine was, not beyond its own start: (2, 0.5, 5)
        // on the ground gives (2, -0.5, 5), and (2, 3.4, 5) under the ceiling gives (2, 4.4, 5).
        glm::vec3 sunk = spineAt + glm::vec3(0, c.vined ? 1 : -1, 0);
        EXPECT_NEAR(glm::distance(e.object().position(), sunk), 0.0f, 1e-4f);
        EXPECT_TRUE(e.object().activeSelf()) << "the object stays, at zero size";
        EXPECT_EQ(trees().size(), 1u);
    }
}

// A camera track straight down +Z along x = 0 (eye height, z 0 to 20) over boxes of the ground
// layer, walls among them: where tomb trees may stand. A tree of size 1 needs 3 units from the
// track to grow whole and 1.2 to grow at all.
class TombPlaces : public ::testing::Test {
  protected:
    struct Box {
        glm::vec3 center, size;
    };
    void open(const std::vector<Box>& boxes) {
        rig.openLevel("Level_T" + std::to_string(opened++), [boxes](Scene& s) {
            for (const Box& b : boxes) {
                SceneObject* o = s.createObject("Box");
                o->setLayer(kGroundLayer);
                o->setPosition(b.center);
                o->addComponent<BoxCollider>()->size = b.size;
            }
            auto* track = s.createObject("Track")->addComponent<DollyTrack>();
            track->waypoints = {{0, 1.6f, 0}, {0, 1.6f, 20}};
            SceneObject* cam = s.createObject("Camera");
            cam->addComponent<DollyCart>()->track = track->handle<DollyTrack>();
            s.createObject("Stages")->addComponent<StageController>()->vcam = cam->handle();
        });
        rig.frames(1);
    }
    std::optional<EnemyController::TombTreeSpot> spot(glm::vec3 surface, int grabIndex = 1, float size = 1) {
        return EnemyController::tombTreeSpot(rig.world(), surface, grabIndex, size,
                                             LayerMask::of(kGroundLayer));
    }
    LevelRig rig;
    int opened = 0;
};

TEST_F(TombPlaces, ATreeStaysMovesOffTheTrackShrinksOrIsNotGrown) {
    const Box wideFloor{{0, -0.5f, 10}, {20, 1, 30}};
    const Box narrowFloor{{0, -0.5f, 10}, {4.2f, 1, 30}}; // the floor ends 2.1 from the track
    const Box bridge{{0, -0.5f, 10}, {2, 1, 30}};         // too narrow for any tree
    const Box wall{{1.3f, 1, 10}, {0.2f, 2, 30}};         // just beside a body at x = 1
    const Box beam{{0, 4.5f, 10}, {12, 1, 0.5f}};         // a ceiling beam across the track
    struct Case {
        const char* what;
        std::vector<Box> boxes;
        glm::vec3 surface;
        int grabIndex;
        float size;
        std::optional<glm::vec3> at; // none: no tree
        float grows;
    };
    for (const Case& c : {
             Case{"clear of the track", {wideFloor}, {4, 0, 10}, 1, 1, glm::vec3(4, 0, 10), 1},
             Case{"beside the track: moved away", {wideFloor}, {1, 0, 10}, 1, 1, glm::vec3(3, 0, 10), 1},
             Case{"on the track: moved aside", {wideFloor}, {0, 0, 10}, 1, 1, glm::vec3(3, 0, 10), 1},
             Case{"hanging over the track: moved along the beam",
                  {wideFloor, beam},
                  {-0.8f, 4, 10},
                  -1,
                  1,
                  glm::vec3(-3.05f, 4, 10),
                  1},
             Case{"to the floor's edge, smaller",
                  {narrowFloor},
                  {0.5f, 0, 10},
                  1,
                  1,
                  glm::vec3(2, 0, 10),
                  2 / 3.0f},
             Case{"a boss's tree: moved as far as it may, smaller",
                  {wideFloor},
                  {1, 0, 10},
                  1,
                  3,
                  glm::vec3(4, 0, 10),
                  4 / 3.0f},
             Case{"a wall in the way", {wideFloor, wall}, {1, 0, 10}, 1, 1, std::nullopt, 0},
             Case{"on a narrow bridge", {bridge}, {0.2f, 0, 10}, 1, 1, std::nullopt, 0},
         }) {
        SCOPED_TRACE(c.what);
        open(c.boxes);
        auto got = spot(c.surface, c.grabIndex, c.size);
        ASSERT_EQ(got.has_value(), c.at.has_value());
        if (!got) continue;
        EXPECT_NEAR(glm::distance(got->point, *c.at), 0.0f, 1e-3f)
            << got->point.x << ", " << got->point.y << ", " << got->point.z;
        EXPECT_NEAR(got->size, c.grows, 1e-3f);
    }
}

// Through the whole burial: the tree grows where it was moved to, and the body sinks into it.
TEST_F(Deaths, ABodyOnTheCamerasWayGetsItsTreeMovedAsideAndSinksIntoIt) {
    open({{.position = {2, 0, 5}}}, glm::vec3(2, 1.6f, 4)); // one unit short of the body
    EnemyController& e = enemy();
    glm::vec3 spineAt = e.vineGrabRB->object().position();
    double start = rig.now();
    e.Kill(false, false);
    runTo(start, 3.0 + kTol);
    ASSERT_EQ(trees().size(), 1u);
    SceneObject* tree = trees().front();
    float k = tree->localScale().y / kTreeScale.y;
    EXPECT_GE(k, 1.0f - 1e-3f) << "whole, once out of the way";
    float fromCamera = glm::length(glm::vec2(tree->position().x - 2, tree->position().z - 4));
    EXPECT_GE(fromCamera, 3 * k - 1e-3f);
    EXPECT_LE(fromCamera, 3 * k + 0.25f + 1e-3f) << "moved no further than it needs";
    EXPECT_NEAR(tree->position().x, 2.0f, 1e-3f) << "straight away from the camera";
    glm::vec3 sunk = spineAt + glm::vec3(0, -1, 0) + (tree->position() - glm::vec3(2, 0, 5));
    EXPECT_NEAR(glm::distance(e.object().position(), sunk), 0.0f, 1e-3f);
    EXPECT_EQ(e.object().localScale(), glm::vec3(0));
}

TEST_F(Deaths, NoTreeGrowsWhereTheRayFindsNoSurfaceAndAnEatenEnemyGetsNone) {
    struct Case {
        const char* what;
        float spineHeight;
        bool eaten;
    };
    // The eaten enemy is only 0.5 above the floor, where a buried one would get its tree, so being
    // eaten is the sole reason that none grows.
    for (const Case& c : {Case{"more than a unit above the floor", 1.2f, false}, Case{"eaten", 0.5f, true}}) {
        SCOPED_TRACE(c.what);
        rig.headless().log().clear();
        open({{.spineHeight = c.spineHeight}});
        EnemyController& e = enemy();
        e.Kill(false, c.eaten);
        rig.run(3.5);
        EXPECT_TRUE(e.isDead);
        EXPECT_TRUE(trees().empty());
        EXPECT_FALSE(rig.headless().log().contains("Grow tree"));
        EXPECT_EQ(e.object().localScale(), glm::vec3(1)) << "visible, at full size";
        // Frozen with its colliders off when buried without a tree; untouched when eaten.
        EXPECT_EQ(e.vineGrabRB->isKinematic, !c.eaten);
        EXPECT_EQ(e.vineGrabRB->object().getComponent<Collider>()->enabled(), c.eaten);
    }
}

TEST_F(Deaths, ADroppedHatKeepsItsColliderAndBodyThroughTheBurial) {
    open({{.hat = true}});
    EnemyController& e = enemy();
    e.DropHat();
    SceneObject* hat = e.hat.get();
    ASSERT_TRUE(hat && hat->compareTag("Droppable"));
    // The dropped hat is still in both lists, so the burial has to pass over it by itself; it
    // isn't spared merely by having left them.
    ASSERT_EQ(e.colliders.size(), 2u);
    ASSERT_EQ(e.rigidbodies.size(), 2u);
    e.Kill(false, false);
    // Just past the freeze at 1 s, well before the body is gone at 3 s.
    rig.run(1.1);
    EXPECT_TRUE(e.rigidbodies[0]->isKinematic);
    EXPECT_FALSE(e.colliders[0]->enabled());
    EXPECT_FALSE(e.rigidbodies[1]->isKinematic) << "the hat's body";
    EXPECT_TRUE(e.colliders[1]->enabled()) << "the hat's collider";
    EXPECT_EQ(trees().size(), 1u);
}

// Bodies and colliders are paired by index, so body 1, which has no collider 1, stays free and
// must not cause a read past the end of the shorter list.
TEST_F(Deaths, ATemplateWithMoreBodiesThanCollidersFreezesOnlyThePairsItHas) {
    open({{.extraBody = true}});
    EnemyController& e = enemy();
    ASSERT_EQ(e.colliders.size(), 1u);
    ASSERT_EQ(e.rigidbodies.size(), 2u);
    e.Kill(false, false);
    rig.run(1.1);
    EXPECT_TRUE(e.rigidbodies[0]->isKinematic);
    EXPECT_FALSE(e.rigidbodies[1]->isKinematic);
    EXPECT_EQ(trees().size(), 1u);
}

// The game's own enemy and tomb tree: a vine on a limb kills it through its creep damage, and the
// fallen ragdoll sinks into the tree that grows on the floor under it.
TEST_F(Deaths, AVineKillsTheGamesEnemyAndItsBodySinksIntoTheActiveTombTree) {
    auto* db = rig.world().service<AssetDatabase>();
    ASSERT_NE(db, nullptr);
    rig.session().tombGO = {db->templateByName("Tomb_Pine")};
    rig.session().tombTreeID = 0;
    // Builds its level without open(), so enemy(), holder and trees() say nothing about it; the
    // test looks up the controller and the TombTree components itself.
    rig.openLevel("Level_DGame", [](Scene& s) {
        SceneObject* floor = s.createObject("Floor");
        floor->setLayer(kGroundLayer);
        floor->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {40, 1, 40};
        SceneObject* vines = s.createObject("VineHolder");
        auto* shooter = s.createObject("Shooter")->addComponent<ProjectileShooter>();
        shooter->vineHolder = vines->handle();
        shooter->layer = LayerMask::all();
    });
    rig.world().instantiate(db->templateByName("Enemy"), glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
    rig.frames(2);
    auto* e = rig.world().findComponent<EnemyController>();
    ProjectileShooter* shooter = rig.session().shooter.get();
    ASSERT_TRUE(e && shooter && e->puppet);
    // The shooter was added in code without templates, so those for the vine are handed over
    // before the sequence starts.
    shooter->pointObj = db->templateByName("VinePoint_Green");
    shooter->leavesObj = {db->templateByName("Leaf_Green")};
    SceneObject* spine = e->puppet->limb(LimbId::Spine);
    ASSERT_TRUE(spine && spine->compareTag("Ragdoll"));

    Contact c;
    c.collider = spine->getComponent<Collider>();
    c.otherObject = spine;
    // A hit made by hand in place of a projectile: a point 0.1 in front of the spine, with the
    // normal facing back along -z.
    c.points = {ContactPoint{spine->position() + glm::vec3(0, 0, -0.1f), {0, 0, -1}, 0}};
    ASSERT_NE(c.collider, nullptr);
    // The sequence is a routine that goes on over the following frames, so the damage comes only
    // as the rig runs.
    shooter->startRoutine(shooter->VineSequence(c));
    EXPECT_GT(rig.runUntil([&] { return e->isDead; }, 2.5), 0)
        << "the template's health runs out under the creep";
    rig.run(1.2);
    std::vector<TombTree*> trees = rig.world().findComponents<TombTree>();
    // Counted by the real tree component, since the game's template carries no TreeMark.
    ASSERT_EQ(trees.size(), 1u);
    // Only the height is checked: the ragdoll has fallen freely, so where on the floor it lies
    // isn't fixed.
    EXPECT_NEAR(trees[0]->object().position().y, 0.0f, 1e-3f) << "on the floor under the fallen body";
    // With the 1.2 s before, this makes 3.3 s since the death, past the 3 s a burial takes.
    rig.run(2.1);
    EXPECT_EQ(e->object().localScale(), glm::vec3(0));
}

} // namespace
} // namespace bramble
