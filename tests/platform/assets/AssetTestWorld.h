#pragma once
#include "TestTypes.h"
#include "platform/render/Material.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {

// A headless world reading the fixture folder, with the test classes registered and a material
// library of two names.
class AssetTest : public ::testing::Test {
  protected:
    static PlatformOptions options(const std::string& dir) {
        registerTestTypes(TypeRegistry::global());
        PlatformOptions o;
        o.physics = false;
        o.assetDir = dir;
        return o;
    }
    explicit AssetTest(const std::string& dir = fixtureDir()) : hw(options(dir)) {
        db = hw->service<AssetDatabase>();
        hw.useGameScenes(); // the fixture folder's scenes.json
        db->setMaterialResolver([this](const std::string& name, std::string& error) -> MaterialRef {
            auto it = materials.find(name);
            if (it != materials.end()) return it->second;
            error = "no material named \"" + name + "\" in the test library";
            return nullptr;
        });
    }
    // Builds `text` as scene "Case" (file name scenes/Case.json); the error when it is refused.
    std::string loadText(const std::string& text) {
        std::string error;
        Scene* s = hw->openScene("Case", [&](Scene& scene, std::string& e) {
            return db->loadSceneText(scene, text, "scenes/Case.json", e);
        });
        return s ? std::string() : hw->lastLoadError();
    }

    HeadlessWorld hw;
    AssetDatabase* db = nullptr;
    std::map<std::string, MaterialRef> materials{{"Bark", std::make_shared<Material>("Lit", "Bark")},
                                                 {"Leaf", std::make_shared<Material>("Lit", "Leaf")}};
};

} // namespace bramble::testing
