#include "support/LevelRig.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/render/Camera.h"
#include "shooting/ProjectileShooter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace bramble {
namespace {

using testing::LevelRig;

constexpr double kFrame = 1.0 / 60;
// Three different values, so a comparison of whole vectors would notice swapped axes or a uniform
// scale.
const glm::vec3 kPointScale{0.06f, 0.05f, 0.08f};
const glm::vec3 kLeafScale{0.25f};
const glm::vec3 kFlowerScale{0.2f};

// The marks carry no behaviour. They let a test find what a vine made by component type, wherever
// in the scene it was attached.
struct PointMark : Component {};
struct LeafMark : Component {
    bool flower = false;
};
struct GrabberMark : Component {};

// Makes a template whose copies start at the given scale, against which growth is measured. The
// inner function captures by value because it runs each time the template is instantiated, long
// after this call has returned.
TemplateRef marked(std::string name, glm::vec3 scale, std::function<void(SceneObject&)> mark) {
    return std::make_shared<CodeTemplate>(name, [name, scale, mark](Scene& s, SceneObject* parent) {
        SceneObject* o = s.createObject(name, parent);
        o->setLocalScale(scale);
        mark(*o);
        return o;
    });
}

// Degrees from +Z towards +X, so a forward of (1, 0, 0) gives 90. Negative angles are wrapped, -15
// becoming 345, but a rounding error just below zero is left alone, since it would otherwise turn
// into almost 360 and miss an expected 0.
float headingOf(const SceneObject& o) {
    glm::vec3 f = o.forward();
    float deg = glm::degrees(std::atan2(f.x, f.z));
    return deg < -0.01f ? deg + 360 : deg;
}

// A level with the camera behind the origin, a vine holder, the shooter with marked point, leaf,
// flower and leg grabber templates, and whatever geometry the test adds. Vines are started the way
// a seed starts them: from a contact record.
class Vines : public ::testing::Test {
  protected:
    void open(const std::function<void(Scene&)>& geometry) {
        rig.openLevel("Level_V" + std::to_string(opened++), [geometry](Scene& s) {
            SceneObject* cam = s.createObject("Camera");
            cam->tag = "MainCamera";
            cam->setPosition({0, 1.6f, -8}); // far enough that vines grow at the origin
            cam->addComponent<Camera>();
            s.createObject("VineHolder");
            s.createObject("Shooter")->addComponent<ProjectileShooter>();
            geometry(s);
        });
        shooter = rig.session().shooter.get();
        holder = rig.world().findObject("VineHolder");
        ASSERT_TRUE(shooter && holder);
        shooter->pointObj = pointTemplate;
        shooter->leavesObj = {leafTemplate};
        shooter->leaveObjSecondary = nullptr;
        shooter->legGrabber = grabberTemplate;
        shooter->vineHolder = holder->handle();
        shooter->layer = LayerMask::all();
    }
    static Collider* box(Scene& s, const std::string& name, glm::vec3 centre, glm::vec3 size,
                         const std::string& tag = "Untagged", SceneObject* parent = nullptr) {
        SceneObject* o = s.createObject(name, parent);
        o->tag = tag;
        o->setPosition(centre);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    // A floor whose top is at y = 0.
    static void floor(Scene& s) { box(s, "Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    Collider* collider(const std::string& name) {
        SceneObject* o = rig.world().findObject(name);
        return o ? o->getComponent<Collider>() : nullptr;
    }
    void vine(Collider& on, glm::vec3 at, glm::vec3 normal = {0, 1, 0}) {
        Contact c;
        c.collider = &on;
        c.otherObject = &on.ownerObject();
        c.points = {ContactPoint{at, normal, 0}};
        shooter->startRoutine(shooter->VineSequence(c));
    }
    template <class Mark> std::vector<SceneObject*> all() {
        std::vector<SceneObject*> out;
        for (Mark* m : rig.world().findComponents<Mark>(true))
            if (!m->object().destroyRequested()) out.push_back(&m->object());
        return out;
    }
    // The points in the order they were made (each new one is the holder's last child).
    std::vector<SceneObject*> pointsUnderHolder() {
        std::vector<SceneObject*> out;
        for (SceneObject* c : holder->children())
            if (c->getComponent<PointMark>() && !c->destroyRequested()) out.push_back(c);
        return out;
    }

    LevelRig rig;
    int opened = 0;
    // Both pointers belong to the level opened last, so they must not be kept across another call
    // of open().
    ProjectileShooter* shooter = nullptr;
    SceneObject* holder = nullptr;
    // The templates are made once for each test and shared by all the levels it opens.
    TemplateRef pointTemplate =
        marked("VinePoint", kPointScale, [](SceneObject& o) { o.addComponent<PointMark>(); });
    TemplateRef leafTemplate = marked("Leaf", kLeafScale, [](SceneObject& o) { o.addComponent<LeafMark>(); });
    TemplateRef flowerTemplate =
        marked("Flower", kFlowerScale, [](SceneObject& o) { o.addComponent<LeafMark>()->flower = true; });
    TemplateRef grabberTemplate =
        marked("LegGrabber", glm::vec3(1), [](SceneObject& o) { o.addComponent<GrabberMark>(); });
};

// The step between branches is cut to whole degrees: 360 / 7 is 51.4, so seven branches use 51 and
// the last sets off at 6 * 51 = 306. The case with no branches checks that the root can stand
// alone.
TEST_F(Vines, BranchesSetOffAtHeadingsInWholeDegreeStepsAndTheRootStaysHidden) {
    struct Case {
        int branches;
        std::vector<float> headings;
    };
    for (const Case& c :
         {Case{7, {0, 51, 102, 153, 204, 255, 306}}, Case{4, {0, 90, 180, 270}}, Case{1, {0}}, Case{0, {}}}) {
        SCOPED_TRACE(::testing::Message() << c.branches << " branches");
        open(floor);
        shooter->numberOfBranches = c.branches;
        shooter->rotationSpreadDeg = 0;
        // A point sprouts when a draw of 0..99 is not above the chance, so -1 rules out every
        // leaf.
        shooter->leaveSpawnChance = -1;
        vine(*collider("Floor"), {0, 0, 0});
        std::vector<SceneObject*> points = pointsUnderHolder();
        ASSERT_EQ(points.size(), c.headings.size() + 1) << "the root and every branch's first point, at once";
        std::vector<float> headings;
        for (size_t i = 1; i < points.size(); ++i)
            headings.push_back(headingOf(*points[i]));
        for (size_t i = 0; i < headings.size(); ++i) {
            EXPECT_NEAR(headings[i], c.headings[i], 1e-3f);
        }

        // Long enough for many steps of 0.05 s, and well short of the 5 s after which points are
        // removed.
        rig.run(1.2);
        SceneObject* root = points.front();
        EXPECT_EQ(root->localScale(), glm::vec3(0)) << "the root never shows";
        // Without turns every branch runs straight on over flat ground: headings are the surface's.
        for (SceneObject* p : pointsUnderHolder()) {
            if (p == root) continue;
            float h = headingOf(*p);
            EXPECT_TRUE(std::any_of(c.headings.begin(), c.headings.end(),
                                    [h](float want) { return std::abs(want - h) < 1e-2f; }))
                << "a point heading " << h;
        }
        if (c.branches == 0) {
            EXPECT_EQ(pointsUnderHolder().size(), 1u) << "nothing grows but the root";
        }
    }
}

// Each branch takes its first step along the contact's own forward direction and only then follows
// its heading. For a root at (1, 0.02, 2) all seven first points lie at (1, 0.02, 2.05), differing
// only in rotation.
TEST_F(Vines, TheFirstPointsOfAllBranchesCoincideOneStepAheadOfTheRoot) {
    open(floor);
    vine(*collider("Floor"), {1, 0, 2});
    std::vector<SceneObject*> first = pointsUnderHolder();
    ASSERT_EQ(first.size(), 8u);
    glm::vec3 root = first[0]->position();
    EXPECT_NEAR(root.y, 0.02f, 1e-5f) << "just above the surface";
    for (size_t i = 1; i < first.size(); ++i) {
        EXPECT_NEAR(glm::distance(first[i]->position(), first[1]->position()), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(first[i]->position(), root + glm::vec3(0, 0, 0.05f)), 0.0f, 1e-4f);
    }
    std::vector<float> headings;
    for (size_t i = 1; i < first.size(); ++i)
        headings.push_back(headingOf(*first[i]));
    // Sorting brings equal headings next to each other, so one pass over neighbours finds any
    // repeat.
    std::sort(headings.begin(), headings.end());
    EXPECT_EQ(std::adjacent_find(headings.begin(), headings.end()), headings.end()) << "each its own heading";

    // One growth step takes about 0.05 s, so this run adds exactly one more point to each branch:
    // 8 + 7 = 15.
    rig.run(0.07); // the second points part
    std::vector<SceneObject*> now = pointsUnderHolder();
    ASSERT_EQ(now.size(), 15u);
    // Indices 8 to 14 are the second points. Before random turns, two steps of 0.05 at headings 51
    // degrees apart end about 0.043 from each other, so 0.01 leaves room for turns that bring them
    // closer.
    for (size_t i = 9; i < now.size(); ++i)
        EXPECT_GT(glm::distance(now[i]->position(), now[8]->position()), 0.01f);
}

// The platform reaches from z = -1 to z = 0.5 and points are 0.05 apart. Starting at 0.02, the
// ninth point lies at 0.47 and the tenth would be at 0.52, past the edge, so a branch that cannot
// follow the drop has 9 points. Starting at 0.48, even the first step lands at 0.53 and the branch
// has none.
TEST_F(Vines, ABranchFollowsStepsDownButEndsOverDeeperDropsAndWhereNothingIsBelow) {
    struct Case {
        const char* what;
        float drop; // below the platform's edge at z = 0.5; negative: nothing below
        float startZ;
        size_t points; // of the branch
    };
    for (const Case& c :
         {Case{"a shallow step", 0.3f, 0.02f, 30}, Case{"a deep drop", 0.6f, 0.02f, 9},
          Case{"nothing below", -1, 0.02f, 9}, Case{"nothing under the first step", -1, 0.48f, 0}}) {
        SCOPED_TRACE(c.what);
        open([c](Scene& s) {
            box(s, "Platform", {0, -0.5f, -0.25f}, {2, 1, 1.5f});
            // Half the box's height is taken off as well, which puts its top exactly at -drop.
            if (c.drop > 0) box(s, "Lower", {0, -c.drop - 0.5f, 3}, {2, 1, 5});
        });
        shooter->numberOfBranches = 1;
        shooter->rotationSpreadDeg = 0;
        shooter->leaveSpawnChance = -1;
        vine(*collider("Platform"), {0, 0, c.startZ});
        rig.run(2);
        std::vector<SceneObject*> points = pointsUnderHolder();
        // The extra one is the root, which is there even when the branch could not take a step.
        ASSERT_EQ(points.size(), c.points + 1);
        for (size_t i = 1; i < points.size(); ++i) {
            glm::vec3 p = points[i]->position();
            // The platform's points keep the usual 0.02 above the surface, and those past the edge
            // keep it above the lower floor: 0.02 - 0.3 = -0.28 for the shallow step.
            bool onTop = p.z < 0.5f;
            EXPECT_NEAR(p.y, onTop ? 0.02f : 0.02f - c.drop, 1e-4f) << "point " << i;
        }
    }
}

// The loss is always 2 percent of the template's scale, not of the previous point's, so it does
// not compound: the thirtieth point grows to 1 - 0.02 * 29 = 0.42 of the full size.
TEST_F(Vines, EachPointOfABranchGrowsTwoPercentSmallerThanTheOneBefore) {
    open(floor);
    shooter->numberOfBranches = 1;
    shooter->rotationSpreadDeg = 0;
    vine(*collider("Floor"), {0, 0, 0});
    rig.run(2.6); // every point fully grown, none shrinking yet
    std::vector<SceneObject*> points = pointsUnderHolder();
    ASSERT_EQ(points.size(), 31u);
    EXPECT_EQ(points[0]->localScale(), glm::vec3(0));
    // The index is shifted by one because the hidden root takes the first place; k = 0 is the
    // branch's first point at full scale.
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        glm::vec3 s = points[k + 1]->localScale();
        glm::vec3 want = kPointScale * (1 - 0.02f * float(k));
        EXPECT_NEAR(glm::distance(s, want), 0.0f, 1e-5f) << "point " << k;
    }
}

TEST_F(Vines, EveryPointIsRemovedFiveSecondsAfterItAppearedAndLeavesStay) {
    open(floor);
    shooter->leaveSpawnChance = 100;
    vine(*collider("Floor"), {0, 0, 0});
    // Handles rather than pointers, because the objects are destroyed while the test still holds
    // their entries; a handle then tests false.
    std::vector<std::pair<Handle<SceneObject>, double>> living;
    std::vector<double> lifetimes;
    size_t made = 0;
    // Notes when each point is first seen and, once its handle is dead, how long it lasted. It
    // must run after every single frame, since a longer gap would add to the measured lifetimes.
    auto look = [&] {
        double now = rig.now();
        for (SceneObject* p : pointsUnderHolder())
            if (std::none_of(living.begin(), living.end(), [p](auto& l) { return l.first.get() == p; })) {
                living.emplace_back(p->handle(), now);
                ++made;
            }
        std::erase_if(living, [&](auto& l) {
            if (l.first) return false;
            lifetimes.push_back(now - l.second);
            return true;
        });
    };
    // Called before the first frame too, so that the points made inside vine() get their true
    // starting time.
    look();
    // Eight seconds cover the 1.5 s of growth and the 5 s life of the last point, with time to
    // spare.
    for (int f = 0; f < 8 * 60; ++f) {
        rig.frames(1);
        look();
    }
    EXPECT_EQ(made, 211u);
    EXPECT_TRUE(living.empty()) << "the whole vine has receded";
    ASSERT_EQ(lifetimes.size(), made);
    for (double life : lifetimes)
        EXPECT_NEAR(life, 5.0, kFrame + 1e-6);
    // One fewer than the points made, because the root never sprouts: 7 * 30 = 210.
    EXPECT_EQ(all<LeafMark>().size(), 210u) << "every branch point sprouted, and no leaf went";
    for (SceneObject* leaf : all<LeafMark>())
        EXPECT_GT(leaf->localScale().x, 0.0f);
}

// A draw of 0..99 that equals the chance still sprouts, so a chance of 30 accepts the 31 values
// 0..30 and the expected share is 0.31. Chances of 100 and 150 accept every draw, and -1 accepts
// none even when a flower is set.
TEST_F(Vines, PointsSproutLeavesAndFlowersAtTheirRates) {
    struct Case {
        float chance;
        bool flower;
        double sprouting; // share of branch points
        double tolerance;
    };
    for (Case c : {Case{30, false, 0.31, 0.035}, Case{100, false, 1, 0}, Case{150, true, 1, 0},
                   Case{-1, true, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "chance " << c.chance << (c.flower ? " with a flower" : ""));
        open(floor);
        shooter->leaveSpawnChance = c.chance;
        if (c.flower) shooter->leaveObjSecondary = flowerTemplate;
        // Two rows of five vines, 4 units apart, with x from -8 to 8 and z at 0 or 4. A branch
        // reaches at most 30 * 0.05 = 1.5 units, so the vines neither meet nor leave the floor.
        for (int v = 0; v < 10; ++v)
            vine(*collider("Floor"), {float(v % 5) * 4 - 8, 0, float(v / 5) * 4});
        rig.run(3.5); // every branch complete, every leaf grown
        size_t branchPoints = 10 * 7 * 30;
        std::vector<SceneObject*> sprouts = all<LeafMark>();
        EXPECT_NEAR(double(sprouts.size()) / double(branchPoints), c.sprouting, c.tolerance);

        size_t flowers = 0;
        float largestFlower = 0;
        for (SceneObject* s : sprouts) {
            bool isFlower = s->getComponent<LeafMark>()->flower;
            // Dividing by the template's scale gives the growth factor alone, which makes leaves
            // and flowers comparable.
            float grown = s->localScale().x / (isFlower ? kFlowerScale.x : kLeafScale.x);
            // Leaves end between 0.3 and 1.0 of their template's size. Flowers draw from the same
            // range and are then multiplied by 1.3, which gives 0.39 to 1.3.
            EXPECT_GE(grown, isFlower ? 0.39f - 1e-4f : 0.3f - 1e-4f);
            EXPECT_LE(grown, isFlower ? 1.3f + 1e-4f : 1.0f + 1e-4f);
            if (isFlower) largestFlower = std::max(largestFlower, grown);
            flowers += isFlower;
        }
        if (!c.flower) {
            EXPECT_EQ(flowers, 0u);
        }
        // The case without sprouts is left out, as its share of flowers would be a division by
        // zero.
        if (c.flower && !sprouts.empty()) {
            EXPECT_NEAR(double(flowers) / double(sprouts.size()), 0.25, 0.035);
            EXPECT_GT(largestFlower, 1.2f) << "flowers grow 1.3 times their drawn size";
        }
    }
}

// The first three tags make the struck object the parent of what grows on it, while an untagged
// block leaves everything under the holder.
TEST_F(Vines, PointsAndLeavesClingToEnemiesAndDoorsAndOtherwiseStayUnderTheHolder) {
    for (const char* tag : {"Ragdoll", "Door", "Door_Static", "Untagged"}) {
        SCOPED_TRACE(tag);
        open([tag](Scene& s) {
            floor(s);
            box(s, "Block", {0, 0.25f, 0}, {3, 0.5f, 3}, tag);
        });
        // Ten steps of 0.05 reach 0.5 units. The default thirty would reach 1.5, which is the very
        // edge of the block.
        shooter->numberOfObjects = 10; // stays on the block's top
        shooter->leaveSpawnChance = 100;
        Collider* block = collider("Block");
        vine(*block, {0, 0.5f, 0});
        rig.run(0.8);
        SceneObject* carrier = std::string(tag) == "Untagged" ? holder : &block->object();
        // Searched through the whole world, because for three of the tags no point is under the
        // holder.
        std::vector<SceneObject*> points = all<PointMark>();
        EXPECT_EQ(points.size(), 71u);
        for (SceneObject* p : points)
            EXPECT_EQ(p->parent(), carrier);
        EXPECT_EQ(all<LeafMark>().size(), 70u);
        for (SceneObject* l : all<LeafMark>())
            EXPECT_EQ(l->parent(), carrier);
        // The block's top is at y = 0.5 and points stand 0.02 above it, so a parent change that
        // altered world positions would show here.
        for (SceneObject* p : points)
            EXPECT_NEAR(p->position().y, 0.52f, 1e-4f) << "world placement kept";
    }
}

// Nothing grows on the scenery within 4 units of the camera (the floor under the gun), where a vine
// would fill the bottom of the view and its leaves would stay: a vine struck there grows nothing, one
// struck beyond stops short of it. An enemy or a door there still takes its vine.
TEST_F(Vines, NoVineGrowsOnTheSceneryRightInFrontOfTheCamera) {
    struct Case {
        const char* what;
        const char* tag;
        glm::vec3 at; // the camera stands at (0, 1.6, -8)
        bool grows;
    };
    for (const Case& c : {Case{"the floor under the gun", "Untagged", {0.4f, 0, -5.8f}, false},
                          Case{"the floor beyond it", "Untagged", {0, 0, -3.5f}, true},
                          Case{"an enemy there", "Ragdoll", {0.4f, 0.2f, -5.8f}, true},
                          Case{"a door there", "Door", {0.4f, 0.2f, -5.8f}, true}}) {
        SCOPED_TRACE(c.what);
        open([&c](Scene& s) {
            floor(s);
            if (std::string(c.tag) != "Untagged")
                box(s, "Thing", c.at - glm::vec3(0, 0.1f, 0), {1, 0.2f, 1}, c.tag);
        });
        shooter->leaveSpawnChance = 100;
        Collider* struck = collider(std::string(c.tag) == "Untagged" ? "Floor" : "Thing");
        vine(*struck, c.at);
        rig.run(1.6);
        EXPECT_EQ(!all<PointMark>().empty(), c.grows);
        glm::vec3 eye = Camera::main(rig.world())->object().position();
        std::vector<SceneObject*> grown = all<PointMark>(), leaves = all<LeafMark>();
        grown.insert(grown.end(), leaves.begin(), leaves.end());
        for (SceneObject* o : grown) {
            if (o->parent() != holder) continue; // on the enemy or the door
            EXPECT_GE(glm::distance(o->position(), eye), 4.0f) << o->name;
        }
    }
}

// Only layer 4 brings a grabber, and it is there as soon as the vine starts. It is put exactly at
// the contact point, without the 0.02 lift given to vine points, unrotated and without a parent.
TEST_F(Vines, AVineOnTheLegGrabberLayerLeavesAGrabberAtTheContact) {
    for (int layer : {4, 0, 7}) {
        SCOPED_TRACE(::testing::Message() << "layer " << layer);
        open(floor);
        Collider* f = collider("Floor");
        f->object().setLayer(layer);
        vine(*f, {1, 0, 2});
        std::vector<SceneObject*> grabbers = all<GrabberMark>();
        ASSERT_EQ(grabbers.size(), layer == 4 ? 1u : 0u);
        if (layer == 4) {
            EXPECT_EQ(grabbers[0]->position(), glm::vec3(1, 0, 2));
            EXPECT_EQ(grabbers[0]->rotation(), glm::quat(1, 0, 0, 0));
            EXPECT_EQ(grabbers[0]->parent(), nullptr);
        }
    }
}

// The limbs lie end to end, A from z = -0.5 to 0.5 and B from 0.5 to 1.5, with both tops at 0.2.
// The heading-0 branch reaches 1.5 units from its start at z = 0, so it must cross onto B, yet
// only the enemy struck first loses health.
TEST_F(Vines, AVineOnAnEnemyLimbHurtsThatEnemyOnceAndNoOtherItCrawlsOnto) {
    open([](Scene& s) {
        floor(s);
        for (auto [name, z] : {std::pair{"A", 0.0f}, std::pair{"B", 1.0f}}) {
            SceneObject* enemy = s.createObject(std::string("Enemy") + name);
            enemy->addComponent<EnemyController>()->health = 100;
            // The limb is a child of its enemy, so the damage has to find the controller above the
            // collider that was struck.
            box(s, std::string("Limb") + name, {0, 0.1f, z}, {1, 0.2f, 1}, "Ragdoll", enemy);
        }
    });
    auto* a = rig.world().findObject("EnemyA")->getComponent<EnemyController>();
    auto* b = rig.world().findObject("EnemyB")->getComponent<EnemyController>();
    // Without turns the heading-0 branch is certain to run straight along +Z into the second limb.
    shooter->rotationSpreadDeg = 0;
    vine(*collider("LimbA"), {0, 0.2f, 0});
    EXPECT_NEAR(a->health, 100 - 1.1f, 1e-4f) << "the impact and the first tick";
    rig.run(2.5);
    EXPECT_NEAR(a->health, 97.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b->health, 100);
    SceneObject* limbB = rig.world().findObject("LimbB");
    size_t onB = 0;
    // Proves that the crossing took place; otherwise B's untouched health would show nothing.
    for (SceneObject* p : all<PointMark>())
        onB += p->parent() == limbB;
    EXPECT_GT(onB, 0u) << "the heading-0 branch crossed onto the second enemy";
}

// One vine of the world's seeded draws, whose every figure is known: which points sprout (a draw of
// 0..99 not above the chance), which sprouts are flowers (a draw below 25), the heading turning every
// third point, and each leaf's 0.75 s wait and its 0.4 turn from facing the camera.
TEST_F(Vines, ASeededVineGrowsExactlyItsKnownLeavesFlowersAndTurns) {
    open(floor);
    shooter->leaveSpawnChance = 50;
    shooter->leaveObjSecondary = flowerTemplate;
    shooter->numberOfBranches = 3;
    shooter->numberOfObjects = 12;
    shooter->turnEvery = 3;
    vine(*collider("Floor"), {0, 0, 0});
    rig.run(0.7);
    for (SceneObject* l : all<LeafMark>())
        EXPECT_EQ(l->localScale().x, 0.0f) << "no leaf grows before 0.75 s";
    rig.run(0.1);
    int growing = 0;
    for (SceneObject* l : all<LeafMark>())
        growing += l->localScale().x > 0;
    EXPECT_GT(growing, 0);
    std::vector<int> headings;
    for (SceneObject* p : pointsUnderHolder())
        headings.push_back(int(std::lround(headingOf(*p))));
    rig.run(2.5);
    std::vector<SceneObject*> sprouts = all<LeafMark>();
    int flowers = 0;
    for (SceneObject* l : sprouts)
        flowers += l->getComponent<LeafMark>()->flower;
    EXPECT_EQ(sprouts.size(), 20u);
    EXPECT_EQ(flowers, 6);
    // The hidden root, then the three branches' points in the order they grew: each heading holds
    // for three points and then turns by a draw of up to 20 degrees.
    const std::vector<int> expected{0,   345, 119, 252, 345, 119, 252, 345, 119, 252, 1,   109, 232,
                                    1,   109, 232, 1,   109, 232, 11,  112, 234, 11,  112, 234, 11,
                                    112, 234, 23,  131, 241, 23,  131, 241, 23,  131, 241};
    EXPECT_EQ(headings, expected);
    ASSERT_FALSE(sprouts.empty());
    const glm::quat first{0.933855f, 0.036633f, -0.068293f, 0.349154f}; // 0.4 of the way to its point
    EXPECT_GT(std::abs(glm::dot(sprouts.front()->rotation(), first)), 0.99999f);
}

} // namespace
} // namespace bramble
