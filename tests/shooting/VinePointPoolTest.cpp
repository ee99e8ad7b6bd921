// Vine points come back from their pool exactly as fresh copies of their style.
#include "support/LevelRig.h"

#include "game/GameSession.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/VinePointPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace bramble {
namespace {

using testing::LevelRig;

const MaterialRef kVine = std::make_shared<Material>("Lit", "Vine");
const MaterialRef kThorn = std::make_shared<Material>("Lit", "Thorn");

// A two-part point like the game's thorny one; `extra` may add to the root.
TemplateRef pointStyle(std::function<void(SceneObject&)> extra = {}) {
    return std::make_shared<CodeTemplate>("VinePoint", [extra](Scene& s, SceneObject* parent) {
        SceneObject* o = s.createObject("VinePoint", parent);
        o->setLocalScale({0.055f, 0.05f, 0.08f});
        auto* r = o->addComponent<MeshRenderer>();
        r->setMesh("Prism");
        r->setSharedMaterial(kVine);
        r->setCastShadows(false);
        SceneObject* thorn = s.createObject("Thorn", o);
        thorn->setLocalPosition({0, 0.55f, 0});
        thorn->setLocalRotation(glm::quat(glm::radians(glm::vec3(0, 0, -35))));
        thorn->setLocalScale({0.45f, 1.1f, 0.3f});
        auto* t = thorn->addComponent<MeshRenderer>();
        t->setMesh("Cone");
        t->setSharedMaterial(kThorn);
        if (extra) extra(*o);
        return o;
    });
}

// Every field a style's template sets, the placement and the hierarchy, bit for bit.
void expectSame(SceneObject& got, SceneObject& fresh, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(got.name, fresh.name);
    EXPECT_EQ(got.tag, fresh.tag);
    EXPECT_EQ(got.layer(), fresh.layer());
    EXPECT_EQ(got.activeSelf(), fresh.activeSelf());
    EXPECT_EQ(got.activeInHierarchy(), fresh.activeInHierarchy());
    EXPECT_EQ(got.scene(), fresh.scene());
    EXPECT_EQ(got.localPosition(), fresh.localPosition());
    EXPECT_EQ(got.localRotation(), fresh.localRotation());
    EXPECT_EQ(got.localScale(), fresh.localScale());
    EXPECT_EQ(got.localToWorld(), fresh.localToWorld());
    ASSERT_EQ(got.components().size(), fresh.components().size());
    for (size_t i = 0; i < got.components().size(); ++i) {
        auto* a = dynamic_cast<MeshRenderer*>(got.components()[i].get());
        auto* b = dynamic_cast<MeshRenderer*>(fresh.components()[i].get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->enabled(), b->enabled());
        EXPECT_EQ(a->meshName, b->meshName);
        EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
        EXPECT_EQ(a->hasOwnMaterial(), b->hasOwnMaterial());
        EXPECT_EQ(a->visible(), b->visible());
        EXPECT_EQ(a->castShadows(), b->castShadows());
        EXPECT_EQ(a->receiveShadows(), b->receiveShadows());
    }
    ASSERT_EQ(got.childCount(), fresh.childCount());
    for (int i = 0; i < got.childCount(); ++i)
        expectSame(*got.child(i), *fresh.child(i), where + "/" + fresh.child(i)->name);
}

class VinePool : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.openLevel("Level_Pool", [](Scene& s) {
            SceneObject* cam = s.createObject("Camera");
            cam->tag = "MainCamera";
            cam->setPosition({0, 1.6f, -8});
            cam->addComponent<Camera>();
            SceneObject* vines = s.createObject("VineHolder");
            vines->setPosition({0.3f, 0.1f, -0.2f});
            vines->setRotation(glm::quat(glm::radians(glm::vec3(0, 20, 0))));
            vines->setLocalScale(glm::vec3(1.5f));
            s.createObject("Enemy")->tag = "Ragdoll";
            s.createObject("Shooter")->addComponent<ProjectileShooter>();
            SceneObject* floor = s.createObject("Floor");
            floor->setPosition({0, -0.5f, 0});
            floor->addComponent<BoxCollider>()->size = {40, 1, 40};
        });
        shooter = rig.session().shooter.get();
        holder = rig.world().findObject("VineHolder");
        ASSERT_TRUE(shooter && holder);
        shooter->pointObj = style;
        shooter->leavesObj = {};
        shooter->leaveObjSecondary = nullptr;
        shooter->vineHolder = holder->handle();
        shooter->layer = LayerMask::all();
        shooter->leaveSpawnChance = -1;
    }
    World& world() { return rig.world(); }
    void vine(glm::vec3 at) {
        Contact c;
        c.collider = world().findObject("Floor")->getComponent<Collider>();
        c.otherObject = &c.collider->ownerObject();
        c.points = {ContactPoint{at, {0, 1, 0}, 0}};
        shooter->startRoutine(shooter->VineSequence(c));
    }
    std::vector<SceneObject*> points() {
        std::vector<SceneObject*> out;
        for (SceneObject* c : holder->children())
            if (!c->destroyRequested()) out.push_back(c);
        return out;
    }

    LevelRig rig;
    TemplateRef style = pointStyle();
    ProjectileShooter* shooter = nullptr;
    SceneObject* holder = nullptr;
};

TEST_F(VinePool, AReusedPointComesBackExactlyAsAFreshCopy) {
    VinePointPool pool;
    const glm::vec3 at{1, 0.02f, 2};
    const glm::quat turn = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.2f, 1, 0.1f)));
    SceneObject* used = pool.take(world(), style, {3, 0, 1}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(used, nullptr);
    // A life of everything that can happen to a point: clinging, a hurt enemy's material, hiding.
    used->setParent(world().findObject("Enemy"), true);
    used->name = "Renamed";
    used->tag = "Door";
    used->setLayer(7);
    used->setLocalScale(glm::vec3(0));
    auto* look = used->getComponent<MeshRenderer>();
    look->material()->setColor("_Color", Color(1, 0, 0, 1));
    look->setVisible(false);
    look->setCastShadows(true);
    SceneObject* thorn = used->child(0);
    thorn->setActive(false);
    thorn->setLocalPosition({9, 9, 9});
    thorn->getComponent<MeshRenderer>()->setSharedMaterial(kVine);
    thorn->getComponent<MeshRenderer>()->setEnabled(false);
    pool.give(style.get(), *used);
    EXPECT_FALSE(used->activeInHierarchy()) << "parked points draw nothing";
    EXPECT_EQ(pool.parked(), 1u);

    SceneObject* again = pool.take(world(), style, at, turn);
    SceneObject* fresh = world().instantiate(style, at, turn);
    ASSERT_EQ(again, used) << "the parked point is taken";
    EXPECT_EQ(pool.parked(), 0u);
    expectSame(*again, *fresh, "as made");
    EXPECT_EQ(again->parent(), nullptr);
    // Parented as the grower does, keeping its world placement: the same bits as the fresh copy's.
    again->setParent(holder, true);
    fresh->setParent(holder, true);
    expectSame(*again, *fresh, "under the holder");
}

TEST_F(VinePool, StylesThatCannotComeBackWholeAreAlwaysCopied) {
    struct Case {
        const char* what;
        TemplateRef style;
    } cases[] = {
        {"a collider", pointStyle([](SceneObject& o) { o.addComponent<BoxCollider>(); })},
        {"a renderer's own material",
         pointStyle([](SceneObject& o) { o.getComponent<MeshRenderer>()->material(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VinePointPool pool;
        SceneObject* first = pool.take(world(), c.style, glm::vec3(0), glm::quat(1, 0, 0, 0));
        ASSERT_NE(first, nullptr);
        pool.give(c.style.get(), *first);
        EXPECT_TRUE(first->destroyRequested());
        EXPECT_EQ(pool.parked(), 0u);
        EXPECT_NE(pool.take(world(), c.style, glm::vec3(0), glm::quat(1, 0, 0, 0)), first);
    }
    VinePointPool pool;
    SceneObject* stranger = world().instantiate(style, glm::vec3(0), glm::quat(1, 0, 0, 0));
    pool.give(style.get(), *stranger);
    EXPECT_TRUE(stranger->destroyRequested()) << "a style the pool never made";
}

// The same vine grown twice on a still floor, the second of the first one's parked points: each point
// at each age is where, how turned and how large the fresh one was, bit for bit.
TEST_F(VinePool, AVineOfReusedPointsGrowsExactlyAsTheVineOfFreshOnes) {
    shooter->numberOfBranches = 3;
    shooter->numberOfObjects = 8;
    shooter->rotationSpreadDeg = 0;
    struct Seen {
        glm::vec3 position, scale;
        glm::quat rotation;
    };
    auto grow = [&] {
        std::vector<std::vector<Seen>> frames;
        vine({0, 0, 0});
        for (int f = 0; f < 6 * 60; ++f) {
            rig.frames(1);
            std::vector<Seen>& seen = frames.emplace_back();
            for (SceneObject* p : points())
                seen.push_back({p->position(), p->localScale(), p->rotation()});
        }
        return frames;
    };
    std::vector<std::vector<Seen>> fresh = grow();
    ASSERT_TRUE(points().empty());
    size_t parked = shooter->vinePoints.parked();
    EXPECT_EQ(parked, 1u + 3 * 8);
    size_t objects = world().objectCount();
    std::vector<std::vector<Seen>> reused = grow();
    EXPECT_EQ(world().objectCount(), objects) << "no new copies";
    ASSERT_EQ(reused.size(), fresh.size());
    for (size_t f = 0; f < fresh.size(); ++f) {
        ASSERT_EQ(reused[f].size(), fresh[f].size()) << "frame " << f;
        for (size_t i = 0; i < fresh[f].size(); ++i) {
            EXPECT_EQ(reused[f][i].position, fresh[f][i].position) << "frame " << f << " point " << i;
            EXPECT_EQ(reused[f][i].rotation, fresh[f][i].rotation) << "frame " << f << " point " << i;
            EXPECT_EQ(reused[f][i].scale, fresh[f][i].scale) << "frame " << f << " point " << i;
        }
    }
}

// A branch slower than a point's life finds its last point parked and taken again by another vine:
// it ends there, as it would where that point was gone, and does not crawl on from the other vine.
TEST_F(VinePool, ABranchWhoseLastPointWasTakenAgainEnds) {
    shooter->numberOfBranches = 1;
    shooter->numberOfObjects = 3;
    shooter->spreadInterval = 6;
    vine({0, 0, 0}); // its root and first point
    rig.run(5.5);    // both parked
    ASSERT_TRUE(points().empty());
    vine({5, 0, 0}); // takes them again
    ASSERT_EQ(points().size(), 2u);
    rig.run(1.0); // the first vine's branch wakes
    std::vector<SceneObject*> now = points();
    EXPECT_EQ(now.size(), 2u);
    for (SceneObject* p : now)
        EXPECT_GT(p->position().x, 4.5f) << "only the second vine's points";
}

} // namespace
} // namespace bramble
