/*
 * Checks that the game's own vine, flower and tomb assets keep what the growth and colouring code
 * needs of them. The names come from the boot scene's JSON, and SetUp adds the vine styles found
 * in the data folder. Each test then makes a copy of every template in a headless world and
 * inspects its components and scale.
 */
#include "support/HeadlessWorld.h"

#include "game/GameModule.h"
#include "game/VineScriptableObj.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "shooting/TombTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace bramble {
namespace {

using testing::HeadlessWorld;

// The item catalogues as the boot scene names them.
struct Catalogues {
    std::vector<std::string> vines, flowers, tombs;
};

// Searches the whole scene for the three lists, at whatever depth they sit. Parsing is told not to
// throw, so an absent or malformed file gives a discarded value that is neither object nor array;
// the lists then stay empty and SetUp's checks fail.
Catalogues readCatalogues(const std::string& assetDir) {
    Catalogues c;
    std::ifstream in(assetDir + "/scenes/Boot.json");
    nlohmann::json boot = nlohmann::json::parse(in, nullptr, false);
    // A std::function rather than a plain lambda, because the body has to call itself by name.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            // A vine entry is either a plain name or an object holding the name under "asset"; an
            // object without that key gives an empty name.
            if (j.contains("vineSO"))
                for (auto& v : j["vineSO"])
                    c.vines.push_back(v.is_object() ? v.value("asset", "") : v.get<std::string>());
            // Entries that are not strings, such as a null slot for an item without a template,
            // are passed over.
            if (j.contains("flowerGO"))
                for (auto& f : j["flowerGO"])
                    if (f.is_string()) c.flowers.push_back(f);
            if (j.contains("tombGO"))
                for (auto& t : j["tombGO"])
                    c.tombs.push_back(t);
            for (auto& [k, v] : j.items())
                visit(v);
        } else if (j.is_array()) {
            for (auto& v : j)
                visit(v);
        }
    };
    visit(boot);
    return c;
}

class VineContent : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameTypes(TypeRegistry::global());
        db = hw->service<AssetDatabase>();
        ASSERT_NE(db, nullptr);
        items = readCatalogues(db->assetDir());
        // Styles made for the shop but not yet in the catalogue are checked too.
        for (const auto& f : std::filesystem::directory_iterator(db->assetDir() + "/data")) {
            // The stem drops the extension, so a file Vine_X.json gives "Vine_X", the form the
            // catalogue uses. Names already listed are skipped to avoid checking them twice.
            std::string name = f.path().stem().string();
            if (name.starts_with("Vine_") &&
                std::find(items.vines.begin(), items.vines.end(), name) == items.vines.end())
                items.vines.push_back(name);
        }
        // With an empty list the loops in the tests would have nothing to check and would pass.
        ASSERT_FALSE(items.vines.empty());
        ASSERT_FALSE(items.flowers.empty());
        ASSERT_FALSE(items.tombs.empty());
    }
    // A missing template gives null, which the tests report as a failure under the item's name or
    // by the null check itself.
    SceneObject* copy(const TemplateRef& t) {
        return t ? hw->instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0)) : nullptr;
    }

    HeadlessWorld hw;
    AssetDatabase* db = nullptr;
    Catalogues items;
};

TEST_F(VineContent, PointsLeavesAndFlowersAreVisibleAndNeverStopAGrowthRay) {
    std::vector<TemplateRef> sprouts;
    for (const std::string& name : items.vines) {
        SCOPED_TRACE(name);
        auto style = db->asset<VineScriptableObj>(name);
        ASSERT_TRUE(style && style->vineGO);
        EXPECT_FALSE(style->leavesGO.empty());
        sprouts.push_back(style->vineGO);
        sprouts.insert(sprouts.end(), style->leavesGO.begin(), style->leavesGO.end());
    }
    for (const std::string& name : items.flowers)
        sprouts.push_back(db->templateByName(name));
    for (const TemplateRef& t : sprouts) {
        SceneObject* o = copy(t);
        ASSERT_NE(o, nullptr);
        SCOPED_TRACE(o->name);
        EXPECT_TRUE(o->getComponentsInChildren<Collider>(true).empty())
            << "rays would strike the vine itself";
        EXPECT_FALSE(o->getComponentsInChildren<MeshRenderer>(true).empty());
        // The smallest axis is tested, so a single axis at zero fails too: growth multiplies this
        // scale and could never widen it.
        glm::vec3 s = o->localScale();
        EXPECT_GT(std::min({s.x, s.y, s.z}), 0.0f) << "the growth scales the root from its own scale";
    }
}

TEST_F(VineContent, TombTreesColourTheirOwnFoliage) {
    for (const std::string& name : items.tombs) {
        SCOPED_TRACE(name);
        SceneObject* o = copy(db->templateByName(name));
        ASSERT_NE(o, nullptr);
        auto* tree = o->getComponent<TombTree>();
        ASSERT_NE(tree, nullptr);
        ASSERT_GE(tree->foliage.size(), 2u) << "the second renderer shows the darker shade";
        for (const auto& f : tree->foliage) {
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->object().isChildOf(o));
        }
        // A strictly greater count means that some renderer is not foliage: two foliage renderers
        // need at least a third one.
        EXPECT_GT(o->getComponentsInChildren<MeshRenderer>(true).size(), tree->foliage.size())
            << "and a trunk";
    }
}

} // namespace
} // namespace bramble
