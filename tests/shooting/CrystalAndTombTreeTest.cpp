#include "support/HeadlessWorld.h"

#include "game/GameModule.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shooting/CrystalTree.h"
#include "shooting/TombTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bramble {
namespace {

using testing::HeadlessWorld;

constexpr double kFrame = 1.0 / 60;
const glm::vec3 kCrystalScale{0.2f, 0.6f, 0.2f};

// Carried by crystals made from the test's template but not by the start crystal, which is how
// grown() tells them apart under the same root.
struct CrystalMark : Component {};

// A crystal: a marked root with its tip as first child, one unit up.
SceneObject* crystal(Scene& s, SceneObject* parent, const std::string& name, glm::vec3 scale) {
    // The tip's offset is local, so the crystal's own scale decides how far away it is: with
    // kCrystalScale the tip is 1 * 0.6 = 0.6 units along the crystal.
    SceneObject* o = s.createObject(name, parent);
    o->setLocalScale(scale);
    o->addComponent<CrystalMark>();
    s.createObject(name + " tip", o)->setLocalPosition({0, 1, 0});
    return o;
}

class Crystals : public ::testing::Test {
  protected:
    CrystalTree* plant(int budget) {
        SceneObject* root = hw.object("Cluster");
        // The root is away from the origin, so a mix-up between local and world positions would
        // show in the tip checks.
        root->setPosition({1, 0, 3});
        SceneObject* first = hw.object("First", root);
        first->setLocalScale(glm::vec3(0.3f));
        hw.object("First tip", first)->setLocalPosition({0, 1, 0});
        auto* tree = root->addComponent<CrystalTree>();
        tree->startCrystal = first->handle();
        tree->crystalPiece = piece;
        tree->numberOfCrystals = budget;
        return tree;
    }
    // The grown crystals in the order they were made (each is the tree's newest child).
    std::vector<SceneObject*> grown(CrystalTree& tree) {
        std::vector<SceneObject*> out;
        for (SceneObject* c : tree.object().children())
            if (c->getComponent<CrystalMark>()) out.push_back(c);
        return out;
    }

    HeadlessWorld hw;
    TemplateRef piece = std::make_shared<CodeTemplate>("Crystal", [](Scene& s, SceneObject* parent) {
        return crystal(s, parent, "Crystal", kCrystalScale);
    });
};

TEST_F(Crystals, TheDefaultsGrowEighteenCrystalsInThreeShrinkingGenerations) {
    CrystalTree* tree = plant(15);
    hw.frames(1);
    EXPECT_EQ(tree->defaultScale, kCrystalScale) << "read from the template";
    // One frame has already run, so this brings the total to one second, just before growth is
    // expected.
    hw.run(1.0 - kFrame);
    EXPECT_TRUE(grown(*tree).empty()) << "it waits a second";
    hw.run(2.0);
    std::vector<SceneObject*> crystals = grown(*tree);
    ASSERT_EQ(crystals.size(), 18u);
    // Each call makes three crystals and takes three off the budget, and a later call goes ahead
    // as long as the budget isn't below zero. From 15, six calls leave 15 - 18 = -3.
    EXPECT_EQ(tree->numberOfCrystals, -3);
    // Sizes by call: the first from the start crystal, three from the first generation, then two.
    const int calls[18] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5};
    for (size_t i = 0; i < crystals.size(); ++i) {
        // The size shrinks with each call, not with each generation, so crystals of one generation
        // differ. The last three have 0.95^5, about 0.774 of the full scale, which makes them
        // about 0.46 tall instead of 0.6.
        glm::vec3 want = kCrystalScale * std::pow(0.95f, float(calls[i]));
        EXPECT_NEAR(glm::distance(crystals[i]->localScale(), want), 0.0f, 1e-5f) << "crystal " << i;
    }
    // Each sprouts from its parent's tip: the second generation from the first three, the third
    // from the first two of the second.
    const size_t parents[18] = {99, 99, 99, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (size_t i = 3; i < crystals.size(); ++i) {
        glm::vec3 tip = crystals[parents[i]]->child(0)->position();
        EXPECT_NEAR(glm::distance(crystals[i]->position(), tip), 0.0f, 1e-4f) << "crystal " << i;
    }
    glm::vec3 firstTip = tree->startCrystal->child(0)->position();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::distance(crystals[i]->position(), firstTip), 0.0f, 1e-4f);
    EXPECT_TRUE(hw.log().contains("First tip"));
}

TEST_F(Crystals, GenerationsPopUpAFifthOfASecondApartUntilTheBudgetIsSpent) {
    struct Case {
        int budget;
        std::vector<size_t> byGeneration; // crystals standing after each 0.2 s
    };
    // The first call makes three crystals whatever the budget is, even at -5. A budget of 3 drops
    // to 0, which still allows one more call, and the resulting -3 stops the rest: 3, then 6, then
    // 6. A budget of 0 is at -3 after the first call and stays at three crystals.
    for (const Case& c :
         {Case{15, {3, 12, 18, 18}}, Case{0, {3, 3, 3}}, Case{-5, {3, 3}}, Case{3, {3, 6, 6}}}) {
        SCOPED_TRACE(::testing::Message() << "budget " << c.budget);
        CrystalTree* tree = plant(c.budget);
        // The extra frame takes the clock past the wait of one second, so the first generation
        // stands when the loop first counts.
        hw.run(1.0 + kFrame);
        for (size_t g = 0; g < c.byGeneration.size(); ++g) {
            EXPECT_EQ(grown(*tree).size(), c.byGeneration[g]) << "generation " << g;
            hw.run(0.2);
        }
        // The cases share one world, so the old cluster is destroyed, and a frame run, before the
        // next is planted.
        tree->object().destroy();
        hw.frames(1);
    }
}

TEST_F(Crystals, TheClusterOfTheContentFolderGrowsFromItsOwnCrystalTemplate) {
    // The template from the content folder uses game components, so their types are registered
    // before it is fetched and instantiated.
    registerGameTypes(TypeRegistry::global());
    auto* db = hw->service<AssetDatabase>();
    ASSERT_NE(db, nullptr);
    SceneObject* cluster =
        hw->instantiate(db->templateByName("Crystal_Cluster"), glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(cluster, nullptr);
    auto* tree = cluster->getComponent<CrystalTree>();
    ASSERT_TRUE(tree && tree->startCrystal);
    hw.run(2.5);
    EXPECT_EQ(tree->defaultScale, glm::vec3(0.16f, 0.45f, 0.16f)) << "the file template's own scale";
    // These crystals are counted by name, because CrystalMark exists just in this test and the
    // file's template doesn't have it.
    size_t made = 0;
    for (SceneObject* c : cluster->children())
        made += c->name == "Crystal_Piece";
    EXPECT_EQ(made, 18u);
}

TEST(TombTrees, TheFoliageSweepsTheRainbowAndBackWithTheSecondRendererDarker) {
    struct Case {
        double t;
        float hue;
    };
    for (Case c : {Case{0, 0}, Case{0.25, 0.25f}, Case{1, 1}, Case{1.5, 0.5f}, Case{2, 0}, Case{2.75, 0.75f},
                   Case{-0.5, 0.5f}}) {
        EXPECT_NEAR(TombTree::hueAt(c.t), c.hue, 1e-6f) << "t = " << c.t;
    }

    HeadlessWorld hw;
    auto shared = std::make_shared<Material>("Lit", "TreeFoliage");
    shared->setColor(Color(0.1f, 0.2f, 0.3f));
    // Two trees at the same speed show the same colours, so they share the tinted copies.
    std::vector<MeshRenderer*> renderers[2];
    for (auto& tree : renderers) {
        auto* tomb = hw.object("Tree")->addComponent<TombTree>();
        tomb->speed = 0.5f;
        for (int i = 0; i < 3; ++i) {
            auto* r = hw.object("Crown " + std::to_string(i), &tomb->object())->addComponent<MeshRenderer>();
            r->setSharedMaterial(shared);
            tomb->foliage.push_back(r->handle<MeshRenderer>());
            tree.push_back(r);
        }
    }
    // At speed 0.5 the hue is a quarter turn at 0.5 s, half at 1 s, all the way round at 2 s, and
    // back down to three quarters at 2.5 s.
    struct Shade {
        double t;
        Color rgb;
    };
    for (Shade c : {Shade{0.5, Color(0.5f, 1, 0)}, Shade{1, Color(0, 1, 1)}, Shade{2, Color(1, 0, 0)},
                    Shade{2.5, Color(0.5f, 0, 1)}}) {
        while (hw->time().time() < c.t - 1e-9)
            hw.frames(1);
        ASSERT_NEAR(hw->time().time(), c.t, 1e-9);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(::testing::Message() << "renderer " << i << " at " << c.t);
            float f = i == 1 ? 0.6f : 2.0f;
            const MaterialRef& m = renderers[0][i]->sharedMaterial();
            ASSERT_TRUE(m && m != shared);
            EXPECT_EQ(renderers[1][i]->sharedMaterial(), m) << "the other tree draws in the same batch";
            Color got = m->color();
            EXPECT_NEAR(got.r, c.rgb.r * f, 1e-4f);
            EXPECT_NEAR(got.g, c.rgb.g * f, 1e-4f);
            EXPECT_NEAR(got.b, c.rgb.b * f, 1e-4f);
            EXPECT_NEAR(got.a, f, 1e-4f) << "alpha is scaled too";
        }
    }
    EXPECT_EQ(renderers[0][0]->sharedMaterial(), renderers[0][2]->sharedMaterial()) << "same brightness";
    EXPECT_NE(renderers[0][0]->sharedMaterial(), renderers[0][1]->sharedMaterial());
    EXPECT_EQ(shared->color(), Color(0.1f, 0.2f, 0.3f)) << "the shared material keeps its colour";
}

} // namespace
} // namespace bramble
