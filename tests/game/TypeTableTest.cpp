// The declared settings of the game's classes, and the document written from them.
#include "game/GameModule.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bramble {
namespace {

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

// The table in docs/scene-format.md is written from the declarations; this fails when it is out of
// date. BRAMBLE_UPDATE_DOCS=1 rewrites it instead (test_game --gtest_filter=TypeTable.*).
TEST(TypeTable, TheSceneFormatDocumentListsTheDeclaredSettings) {
    TypeRegistry r;
    registerPlatformTypes(r);
    registerGameTypes(r);
    auto path = std::filesystem::path(BRAMBLE_SOURCE_DIR) / "docs/scene-format.md";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const std::string begin = "<!-- types:begin -->\n", end = "<!-- types:end -->";
    auto a = doc.find(begin), b = doc.find(end);
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && a < b) << path << " has lost its markers";
    std::string written = doc.substr(a + begin.size(), b - a - begin.size());
    std::string declared = "\n" + describeTypes(r);
    if (std::getenv("BRAMBLE_UPDATE_DOCS")) {
        doc.replace(a + begin.size(), written.size(), declared);
        std::ofstream(path) << doc;
        return;
    }
    EXPECT_EQ(written, declared)
        << path << "'s type table is out of date: run with BRAMBLE_UPDATE_DOCS=1 to rewrite it";
}

} // namespace
} // namespace bramble
