#include "TestTypes.h"
#include "game/GameModule.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bramble::testing {
namespace {

TEST(TypeTable, ListsFieldsKindsAndDefaultsFromTheDeclarations) {
    TypeRegistry r;
    registerTestTypes(r);
    std::string t = describeTypes(r);
    for (const char* line : {
             "### TestMarker\n\n| field | kind | default |\n|---|---|---|\n| value | int | 7 |\n",
             "### TestVineStyle (data asset)\n",
             "| width | float | 0.1 |",
             "| tint | colour | [1, 1, 1, 1] |",
             "| label | text | \"spinner\" |",
             "| mood | enum: Calm, Angry, Sleepy | Calm |",
             "| hits | layer mask | 4294967295 |",
             "| partner | component reference | none |",
             "| steps | list of float, at least 0 | 1 item |",
             "| turns | int, from 0 to 100 | 3 |",
             "| speed | float, above 0 | 1 |",
             "| grid | list of list of int | [] |",
             "### TestOtherAsset (data asset)\n\nNo designer settings.\n",
         })
        EXPECT_NE(t.find(line), std::string::npos) << line;
}

// Values that can't work are outside the declared range of the game's settings: a huge count runs the
// game out of memory, a zero speed never ends a move, a negative size or mass breaks the physics.
TEST(TypeTable, TheGamesSettingsRefuseValuesThatCannotWork) {
    TypeRegistry r;
    registerPlatformTypes(r);
    registerGameTypes(r);
    struct Case {
        const char* type;
        const char* field;
        double bad, fine;
    };
    const Case cases[] = {
        {"ParticleSystem", "burstCount", 2147483647, 12},
        {"ParticleSystem", "maxParticles", 2147483647, 200},
        {"ProjectileShooter", "numberOfObjects", 2147483647, 30},
        {"ProjectileShooter", "numberOfBranches", 2147483647, 7},
        {"StageController", "dollySpeedMult", 0, 1},
        {"EnemyController", "health", -1, 0},
        {"DestructibleObject", "health", -1, 3},
        {"PhysicsBody", "mass", -1, 0},
        {"RagdollPuppet", "height", 0, 1.8},
        {"RagdollPuppet", "totalMass", -60, 60},
        {"BoxCollider", "size", -1, 0},
        {"CapsuleCollider", "height", -2, 2},
        {"CeillingGrabber", "extendSpeedMult", 0, 1},
        {"CrystalTree", "numberOfCrystals", 2147483647, 8},
    };
    for (const auto& c : cases) {
        const TypeInfo* type = r.find(c.type);
        ASSERT_TRUE(type) << c.type;
        const FieldInfo* f = type->field(c.field);
        ASSERT_TRUE(f) << c.type << "." << c.field;
        ASSERT_TRUE(f->type.range) << c.type << "." << c.field;
        EXPECT_FALSE(f->type.range->contains(c.bad)) << c.type << "." << c.field;
        EXPECT_TRUE(f->type.range->contains(c.fine)) << c.type << "." << c.field;
    }
}

// Not a check: refreshes the table in docs/scene-format.md from every registered class.
TEST(TypeTable, RefreshTheDocument) {
    if (!std::getenv("BRAMBLE_UPDATE_DOCS"))
        GTEST_SKIP() << "set BRAMBLE_UPDATE_DOCS=1 to refresh the document";
    TypeRegistry r;
    registerPlatformTypes(r);
    registerGameTypes(r);
    auto path = std::filesystem::path(__FILE__).parent_path() / "../../../docs/scene-format.md";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const std::string begin = "<!-- types:begin -->\n", end = "<!-- types:end -->";
    auto a = doc.find(begin), b = doc.find(end);
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && a < b);
    doc.replace(a + begin.size(), b - a - begin.size(), "\n" + describeTypes(r));
    std::ofstream(path) << doc;
}

} // namespace
} // namespace bramble::testing
