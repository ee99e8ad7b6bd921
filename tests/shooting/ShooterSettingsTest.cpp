// Gun settings that each sit inside their own range but together would ask for more memory than a
// phone has are refused when the level loads, naming the file, the object and the field.
#include "game/GameModule.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "shooting/ProjectileShooter.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace bramble::testing {
namespace {

struct GunCase {
    const char* what;
    const char* fields;
    const char* error; // "" when the level loads
};

const GunCase cases[] = {
    {"the defaults", "{}", ""},
    {"many points on few branches", R"({"numberOfObjects": 10000, "numberOfBranches": 2})", ""},
    {"both counts at their tops", R"({"numberOfObjects": 10000, "numberOfBranches": 1000})",
     "scenes/Gun.json: Gun/Gun: ProjectileShooter.numberOfBranches: numberOfBranches x numberOfObjects is "
     "10000000 points a vine; at most 20000"},
    {"an interval too large for a size", R"({"spreadInterval": 1e30})",
     "scenes/Gun.json: Gun/Gun: ProjectileShooter.spreadInterval: numberOfObjects x spreadInterval is a "
     "branch growing for more than 600 s"},
    {"a huge interval on branches of no points", R"({"spreadInterval": 1e30, "numberOfObjects": 0})", ""},
};

TEST(ShooterSettings, CountsAndIntervalsThatCantFitAreRefusedAtLoad) {
    registerGameTypes(TypeRegistry::global());
    for (const GunCase& c : cases) {
        HeadlessWorld h;
        std::string text = R"({"version": 1, "objects": [{"name": "Gun", "components": [)"
                           R"({"type": "ProjectileShooter", "fields": )" +
                           std::string(c.fields) + "}]}]}";
        AssetDatabase* db = h->service<AssetDatabase>();
        Scene* s = h->openScene("Gun", [&](Scene& scene, std::string& e) {
            return db->loadSceneText(scene, text, "scenes/Gun.json", e);
        });
        EXPECT_EQ(s ? std::string() : h->lastLoadError(), c.error) << c.what;
        if (!s) continue;
        // A gun that loads sizes its tween pools without running away.
        const TweenSystem* tweens = TweenSystem::of(h.world());
        ASSERT_NE(tweens, nullptr);
        EXPECT_LT(tweens->tweenCapacity(), 500000u) << c.what;
    }
}

} // namespace
} // namespace bramble::testing
