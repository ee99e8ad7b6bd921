/*
 * Covers materials from three sides: how a MeshRenderer shares one until it is asked for its own
 * copy, what unset properties read as, and how MaterialLibrary turns JSON text or a name into a
 * material. Failures in the library come back as a null result plus an error text, which the tests
 * compare word for word because it has to lead to the faulty field.
 */
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace bramble {
namespace {

TEST(Material, FirstWriteCopiesAndLeavesTheSharedOneAlone) {
    testing::HeadlessWorld w;
    auto shared = std::make_shared<Material>("Lit", "Stone");
    shared->setColor(Color(0.5f, 0.5f, 0.5f));
    auto* a = w.object("A")->addComponent<MeshRenderer>();
    auto* b = w.object("B")->addComponent<MeshRenderer>();
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);

    // Asking for material() makes the copy; sharedMaterial() does not, which is why B is checked
    // through that one below.
    MaterialRef own = a->material();
    own->setColor("_EmissionColor", Color(1, 0, 0));
    own->setVector("_Offset", {0.25f, 0, 0, 0});
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own); // later writes go to the same copy
    // The copy starts with the shared values, so properties that were never written on it still
    // read as before.
    EXPECT_EQ(own->getColor("_Color"), Color(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(shared->hasProperty("_EmissionColor"));
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Swapping the material drops the own copy.
    auto hurt = std::make_shared<Material>("Lit", "Hurt");
    // After this the renderer is back to plain sharing, and a later material() call would have to
    // copy the new one.
    a->setMaterial(hurt);
    EXPECT_EQ(a->sharedMaterial(), hurt);
    EXPECT_FALSE(a->hasOwnMaterial());
}

// The default depends on the property name: two colours that are both unset read as white and as
// clear.
TEST(Material, UnsetPropertiesReadAsShaderDefaults) {
    Material m;
    EXPECT_EQ(m.getColor("_Color"), Color::white());
    EXPECT_EQ(m.getColor("_EmissionColor"), Color::clear());
    EXPECT_EQ(m.getVector("_Offset"), glm::vec4(0));
    EXPECT_EQ(m.getFloat("_Gloss"), 0.0f);
}

TEST(MaterialLibrary, ParsesFilesAndRefusesBadOnes) {
    MaterialLibrary lib(BRAMBLE_TEST_ASSETS);
    std::string error;
    auto m = lib.parse(R"({"shader": "Unlit", "transparent": true,
        "colors": {"_Color": "#ff800080", "_EmissionColor": [0.1, 0.2, 0.3]},
        "vectors": {"_Offset": [1, 2, 3, 4]}, "floats": {"_Gloss": 0.5}})",
                       "t.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader, "Unlit");
    EXPECT_TRUE(m->transparent);
    // The text #ff800080 splits into ff, 80, 00 and 80, so green and alpha are both 0x80 = 128 out
    // of 255.
    EXPECT_NEAR(m->getColor("_Color").g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(m->getColor("_Color").a, 128 / 255.0f, 1e-6f);
    // The array has three numbers, so alpha is filled in as 1.
    EXPECT_EQ(m->getColor("_EmissionColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(m->getVector("_Offset"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(m->getFloat("_Gloss"), 0.5f);

    // Each message begins with the source name passed to parse and, for a property, gives group
    // and key. 1e300 is a valid JSON number but exceeds the float maximum of about 3.4e38. Paths
    // are refused both when they climb out with ".." and when they are absolute.
    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"[1]", "t.json: not a JSON object"},
        {R"({"colors": {"_Color": "red"}})",
         "t.json: colors._Color: expected [r, g, b(, a)] or \"#rrggbb(aa)\""},
        {R"({"floats": {"_Gloss": "high"}})", "t.json: floats._Gloss: expected a number in float range"},
        {R"({"floats": {"_Gloss": 1e300}})", "t.json: floats._Gloss: expected a number in float range"},
        {R"({"shader": "../../../tmp/evil"})",
         "t.json: \"shader\" must be a shader name inside the asset folder"},
        {R"({"shader": "/etc/lit"})", "t.json: \"shader\" must be a shader name inside the asset folder"},
        {R"({"textures": {"_MainTex": "../../etc/passwd"}})",
         "t.json: textures._MainTex: expected a file path inside the asset folder"},
    };
    for (auto& b : bad) {
        // Cleared so that a message from the previous case cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(lib.parse(b.text, "t.json", error)) << b.text;
        EXPECT_EQ(error, b.message);
    }
}

TEST(MaterialLibrary, NamesResolveToSharedMaterials) {
    MaterialLibrary lib(BRAMBLE_TEST_ASSETS);
    std::string error;
    auto d = lib.byName("Default", error);
    ASSERT_TRUE(d) << error;
    // The same pointer, not an equal material: renderers can only share what the library hands out
    // once.
    EXPECT_EQ(lib.byName("Default", error), d);
    EXPECT_FALSE(lib.byName("NoSuchMaterial", error));
    EXPECT_EQ(error, "material \"NoSuchMaterial\": no file materials/NoSuchMaterial.json");
    // Names become part of a file path, so one that leaves the materials folder has to fail too.
    EXPECT_FALSE(lib.byName("../secrets", error));
}

TEST(MaterialLibrary, EveryMaterialFileOfTheGameLoads) {
    MaterialLibrary lib(BRAMBLE_TEST_ASSETS);
    int n = 0;
    for (auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(BRAMBLE_TEST_ASSETS) / "materials")) {
        if (e.path().extension() != ".json") continue;
        std::string error;
        // The stem is the name byName expects, so Sand.json is asked for as "Sand".
        EXPECT_TRUE(lib.byName(e.path().stem().string(), error)) << error;
        ++n;
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(n, 0);
}

} // namespace
} // namespace bramble
