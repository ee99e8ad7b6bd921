/*
 * Loads the fixture folder's scenes, templates and data assets and checks the live objects that
 * come out. One long test compares a whole scene with its expected values; others cover sharing of
 * loaded assets, independence of template copies, and refusals that leave the running scene or an
 * existing list unchanged. The expected numbers mirror the fixture files, so the two must be
 * edited together. loadScene is followed by at least one frame before its result is checked, while
 * template and asset calls give theirs directly.
 */
#include "AssetTestWorld.h"

#include <glm/gtc/epsilon.hpp>

#include <fstream>

namespace bramble::testing {
namespace {

// Allows for rounding in positions and directions that went through rotations.
constexpr float eps = 1e-4f;

// Compares each component on its own, not the distance between the points.
bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

class SceneLoad : public AssetTest {};

TEST_F(SceneLoad, NestedObjectsTemplatesAndReferencesLoadWithEveryFieldSet) {
    hw->loadScene("Stage1");
    hw.frames(1);
    // Checked first, so a refused file shows the loader's message instead of a missing scene.
    ASSERT_EQ(hw->lastLoadError(), "");
    ASSERT_NE(hw->activeScene(), nullptr);
    ASSERT_EQ(hw->activeScene()->name(), "Stage1");
    const auto& roots = hw->activeScene()->roots();
    // The roots are picked by index below, so their number and order in the scene matter.
    ASSERT_EQ(roots.size(), 3u);

    SceneObject* arena = roots[0];
    EXPECT_EQ(arena->name, "Arena");
    EXPECT_EQ(arena->tag, "Level");
    EXPECT_EQ(arena->layer(), 4); // "Water" in project.json
    EXPECT_TRUE(near(arena->localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(arena->localScale(), {2, 2, 2}));
    // Euler [90, 90, 0]: pitch about X, then yaw about Y; forward ends up pointing down.
    EXPECT_TRUE(near(arena->forward(), {0, -1, 0}));
    // Pitch takes up from +Y to +Z, and yaw then takes it to +X. With yaw first, up would end at
    // +Z and forward at +X, so these two checks fix the order.
    EXPECT_TRUE(near(arena->up(), {1, 0, 0}));

    SceneObject* pillar = arena->find("Pillar");
    SceneObject* hub = arena->find("Hub");
    ASSERT_TRUE(pillar && hub);
    EXPECT_FALSE(pillar->activeSelf());
    EXPECT_EQ(pillar->layer(), 4);
    EXPECT_TRUE(near(pillar->localScale(), {1, 3, 1}));
    EXPECT_EQ(pillar->getComponent<TestMarker>()->value, 11);

    auto* s = hub->getComponent<TestSpinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->turns, 7);
    EXPECT_TRUE(s->clockwise);
    EXPECT_EQ(s->label, "hub");
    EXPECT_EQ(s->offset2, glm::vec2(1, 2));
    EXPECT_EQ(s->offset, glm::vec3(4, 5, 6));
    EXPECT_EQ(s->weights, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(s->tint, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(s->glow, Color(0, 0.5f, 1, 1));
    EXPECT_TRUE(near(s->facing * glm::vec3(0, 0, 1), {1, 0, 0})); // yaw 90 turns +Z to +X
    EXPECT_EQ(s->mood, Mood::Angry);
    // One bit per layer: layers 8 and 9 give 256 + 512 = 768.
    EXPECT_EQ(s->hits.bits, (1u << 8) | (1u << 9));
    EXPECT_EQ(s->target.get(), pillar);
    SceneObject* enemy = roots[1];
    // The enemy is a later root than the one holding this hub, and its spinner comes from a
    // template. The reference can be set only once that object exists.
    EXPECT_EQ(s->partner.get(), enemy->getComponent<TestSpinner>());
    EXPECT_EQ(s->marker.get(), pillar->getComponent<TestMarker>());
    EXPECT_EQ(s->spawn, db->templateByName("Seed"));
    ASSERT_NE(s->style, nullptr);
    EXPECT_EQ(s->style, db->asset<TestVineStyle>("GreenVine"));
    EXPECT_EQ(s->look, materials["Bark"]);
    EXPECT_EQ(s->steps, (std::vector<float>{1, 2, 3}));
    ASSERT_EQ(s->waypoints.size(), 3u);
    EXPECT_EQ(s->waypoints[0].get(), arena);
    EXPECT_EQ(s->waypoints[1].get(), enemy);
    // An empty entry keeps its place in the list, so later indexes do not shift.
    EXPECT_EQ(s->waypoints[2].get(), nullptr);
    EXPECT_EQ(s->grid, (std::vector<std::vector<int>>{{1}, {2, 3}}));
    auto markers = hub->getComponents<TestMarker>();
    ASSERT_EQ(markers.size(), 1u);
    // A disabled component is still found by getComponents.
    EXPECT_FALSE(markers[0]->enabled());
    EXPECT_EQ(markers[0]->value, 7); // no fields given: the class default stands

    // The placed template, with its overrides; the rest keeps the template's values.
    EXPECT_EQ(enemy->name, "Enemy 2");
    EXPECT_EQ(enemy->tag, "Enemy");
    EXPECT_EQ(enemy->layer(), 8);
    EXPECT_TRUE(near(enemy->position(), {0, 0, 10}));
    EXPECT_TRUE(near(enemy->forward(), {0, 0, -1}));
    auto* es = enemy->getComponent<TestSpinner>();
    EXPECT_FLOAT_EQ(es->speed, 9);
    // An override can point a template's field at an object of the scene around it.
    EXPECT_EQ(es->target.get(), hub);
    // A reference inside the template leads to this copy's own component.
    EXPECT_EQ(es->partner.get(), es);
    SceneObject* head = enemy->find("Body/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getComponent<TestMarker>()->value, 42);
    EXPECT_EQ(es->marker.get(), head->getComponent<TestMarker>());
    // Body is inactive, yet the search for Body/Head above went through it.
    EXPECT_FALSE(enemy->find("Body")->activeSelf());
    EXPECT_EQ(es->turns, 3);
    EXPECT_EQ(es->label, "spinner");

    // A template whose root places another template, plus a child the scene adds.
    SceneObject* big = roots[2];
    EXPECT_EQ(big->name, "Big Enemy");
    EXPECT_TRUE(near(big->localScale(), {2, 2, 2}));
    EXPECT_FLOAT_EQ(big->getComponent<TestSpinner>()->speed, 1.5f);
    // Still 1 although Enemy 2 has 42: an override belongs to one placement and must not change
    // what other placements get.
    EXPECT_EQ(big->find("Body/Head")->getComponent<TestMarker>()->value, 1);
    ASSERT_NE(big->find("Hat"), nullptr);
    EXPECT_EQ(big->find("Hat")->getComponent<TestMarker>()->value, 5);

    // Live and running after load.
    hw.frames(2);
    EXPECT_GT(s->updates, 0);
}

TEST_F(SceneLoad, DataAssetsAreReadOnceAndTyped) {
    auto green = db->asset<TestVineStyle>("GreenVine");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->assetName, "GreenVine");
    EXPECT_FLOAT_EQ(green->width, 0.25f);
    EXPECT_EQ(green->tint, Color(0, 1, 0, 1));
    EXPECT_EQ(green->leaf, db->templateByName("Seed"));
    ASSERT_NE(green->next, nullptr);
    EXPECT_FLOAT_EQ(green->next->width, 0.5f);
    EXPECT_EQ(db->asset<TestVineStyle>("GreenVine"), green);
    // BlueVine was already loaded as GreenVine's next, and asking for it by name gives that same
    // object.
    EXPECT_EQ(db->asset<TestVineStyle>("BlueVine"), green->next);

    // The class is checked on an asset that is already loaded too; a mismatch gives null and a
    // logged message.
    EXPECT_EQ(db->asset<TestOtherAsset>("GreenVine"), nullptr);
    EXPECT_TRUE(hw.log().containsSubstring("GreenVine is not of the expected class"));
}

TEST_F(SceneLoad, DataAssetErrorsAreRefused) {
    struct Case {
        const char* name;
        const char* error;
    } cases[] = {
        {"Loop1", "data/Loop2.json: Loop2: next: data asset \"Loop1\" refers back to itself (a circle) "
                  "(needed by data/Loop1.json: Loop1: next)"},
        {"Future", "data/Future.json: version: format version 7 is newer than this game reads (1)"},
        {"Nothing", "data/Nothing.json: no data asset named \"Nothing\""},
        {"../scenes/Stage1", "\"../scenes/Stage1\" is not a valid data asset name"},
    };
    // Loop1 leads to Loop2 and back, so the fault is reported in Loop2, where the circle closes.
    // The name that leaves the folder is refused as a name, with no file in front of the message.
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(db->loadAsset(c.name, error), nullptr) << c.name;
        EXPECT_EQ(error, c.error);
    }
}

class Templates : public AssetTest {};

TEST_F(Templates, CopiesAreIndependentAndReferToThemselves) {
    TemplateRef enemy = db->templateByName("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(db->templateByName("Enemy"), enemy); // cached
    SceneObject* parent = hw.object("Spawner");
    parent->setPosition({10, 0, 0});
    // The position is in world space. With the parent at x = 10 the copy still stands at x = 1, so
    // its local x is -9.
    SceneObject* a = hw->instantiate(enemy, {1, 0, 0}, glm::quat(1, 0, 0, 0), parent);
    SceneObject* b =
        hw->instantiate(enemy, {2, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_TRUE(near(a->position(), {1, 0, 0}));
    EXPECT_TRUE(near(b->forward(), {1, 0, 0}));
    EXPECT_TRUE(near(a->find("Body/Head")->position(), {1, 1.5f, 0}));
    auto* sa = a->getComponent<TestSpinner>();
    auto* sb = b->getComponent<TestSpinner>();
    // Each copy's partner is its own spinner; if references kept pointing at a shared original,
    // copies would act on one another.
    EXPECT_EQ(sa->partner.get(), sa);
    EXPECT_EQ(sb->partner.get(), sb);
    EXPECT_EQ(sa->marker.get(), a->find("Body/Head")->getComponent<TestMarker>());
    EXPECT_EQ(sb->marker.get(), b->find("Body/Head")->getComponent<TestMarker>());
    EXPECT_EQ(sa->spawn, db->templateByName("Seed"));
    hw.frames(1);
    EXPECT_EQ(sa->updates, 1);
}

TEST_F(Templates, CopiesAreBuiltWithoutTheFile) {
    // Read once: a copy made after the file is gone is still whole.
    auto dir = std::filesystem::temp_directory_path() / ("bramble_assets_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(fixtureDir(), dir, std::filesystem::copy_options::recursive);
    // A separate database with its own cache, so nothing already read by the world's database can
    // help.
    AssetDatabase local(dir.string());
    TemplateRef t = local.templateByName("Enemy");
    ASSERT_NE(t, nullptr);
    std::filesystem::remove_all(dir);
    SceneObject* copy = hw->instantiate(t);
    ASSERT_NE(copy, nullptr);
    // The template named by a field must have been read along with Enemy, since its file is gone
    // as well.
    EXPECT_EQ(copy->getComponent<TestSpinner>()->spawn->name(), "Seed");
    EXPECT_EQ(copy->find("Body/Head")->getComponent<TestMarker>()->value, 1);
}

// Naming itself in a field is allowed because nothing is built until someone instantiates it.
// Placing itself, as CycleA does through CycleB, would never end and is refused.
TEST_F(Templates, ATemplateMayNameItself) {
    TemplateRef sprout = db->templateByName("Sprout");
    ASSERT_NE(sprout, nullptr);
    SceneObject* s = hw->instantiate(sprout);
    EXPECT_EQ(s->getComponent<TestSpinner>()->spawn, sprout);
    SceneObject* next = hw->instantiate(s->getComponent<TestSpinner>()->spawn);
    EXPECT_EQ(next->getComponent<TestSpinner>()->spawn, sprout);
}

// templateByName logs its error, while loadTemplate hands it to the caller.
TEST_F(Templates, ErrorsAreLoggedAndGiveNoTemplate) {
    EXPECT_EQ(db->templateByName("CycleA"), nullptr);
    EXPECT_TRUE(hw.log().containsSubstring("template \"CycleA\" places itself (a circle of templates)"));
    std::string error;
    EXPECT_EQ(db->loadTemplate("/etc/passwd", error), nullptr);
    EXPECT_EQ(error, "\"/etc/passwd\" is not a valid template name");
}

class SceneSwitch : public AssetTest {};

TEST_F(SceneSwitch, AFailingLoadLeavesTheCurrentSceneRunning) {
    hw->loadScene("Stage1");
    hw.frames(1);
    ASSERT_NE(hw->activeScene(), nullptr);
    ASSERT_EQ(hw->activeScene()->name(), "Stage1");
    // The pointer is used again after the failed load, which works only because the old scene and
    // its objects stay.
    auto* spinner = hw->findObject("Hub")->getComponent<TestSpinner>();
    size_t objects = hw->objectCount();
    int before = spinner->updates;

    hw->loadScene("Broken");
    hw.frames(3);
    EXPECT_EQ(hw->activeScene()->name(), "Stage1");
    EXPECT_EQ(hw->objectCount(), objects); // nothing of the broken file was kept
    // Fine is an object of the broken scene; being sound itself does not save it.
    EXPECT_EQ(hw->findObject("Fine"), nullptr);
    // Exactly one update per frame: the failed load must not cost the running scene a frame.
    EXPECT_EQ(spinner->updates, before + 3);
    const std::string expected =
        "scenes/Broken.json: Broken/Gate: TestSpinner.speed: expected a number, got text";
    EXPECT_EQ(hw->lastLoadError(), "Broken: " + expected);
    EXPECT_TRUE(hw.log().containsSubstring(expected));
}

TEST(SceneList, AListFromANewerGameIsRefused) {
    auto file =
        std::filesystem::temp_directory_path() / ("bramble_scenes_" + std::to_string(::getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loadList reads it.
    std::ofstream(file) << R"({"version": 2, "scenes": [{"name": "A", "path": "A.json"}]})";
    SceneRegistry r;
    r.add("Kept", std::string("Kept.json"));
    EXPECT_EQ(r.loadList(file.string()),
              file.string() + ": version: format version 2 is newer than this game reads (1)");
    // The earlier entry stays and A is not added.
    EXPECT_EQ(r.count(), 1);
    std::filesystem::remove(file);
}

TEST(AssetDir, ConfiguredThenEnvironmentThenBuild) {
    const char* was = std::getenv("BRAMBLE_ASSETS");
    // Copied because changing the environment can invalidate the pointer from getenv.
    std::string saved = was ? was : "";
    EXPECT_EQ(resolveAssetDir("/here"), "/here");
    ::setenv("BRAMBLE_ASSETS", "/from/env", 1);
    EXPECT_EQ(resolveAssetDir(""), "/from/env");
    ::unsetenv("BRAMBLE_ASSETS");
    EXPECT_EQ(resolveAssetDir(""), BRAMBLE_TEST_ASSETS);
    // If the variable was not set before, the unsetenv above has already restored that state.
    if (was) ::setenv("BRAMBLE_ASSETS", saved.c_str(), 1);
}

} // namespace
} // namespace bramble::testing
