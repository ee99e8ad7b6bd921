#include "platform/core/SceneRegistry.h"
#include "Journal.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace bramble::testing {
namespace {

namespace fs = std::filesystem;

TEST(SceneRegistry, ReadsTheListByIndexAndNameAndRefusesBadOnes) {
    std::string tmpl = (fs::temp_directory_path() / "bramble-scenes-XXXXXX").string();
    fs::path dir = mkdtemp(tmpl.data());
    auto write = [&](const std::string& text) {
        std::ofstream(dir / "scenes.json") << text;
        return (dir / "scenes.json").string();
    };
    SceneRegistry r;
    EXPECT_FALSE(r.loadList(write(R"({"version": 1, "scenes": [{"name": "Boot", "path": "Boot.json"},
                                       {"name": "Level_1", "path": "levels/One.json"}]})")));
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.byIndex(0)->name, "Boot");
    EXPECT_EQ(r.byName("Level_1")->index, 1);
    EXPECT_EQ(fs::path(r.byName("Level_1")->path), dir / "levels/One.json"); // beside the list
    EXPECT_EQ(r.byIndex(2), nullptr);
    EXPECT_EQ(r.byIndex(-1), nullptr);
    EXPECT_EQ(r.byName("Nowhere"), nullptr);

    struct Bad {
        const char* text;
        const char* says;
    };
    for (auto b :
         {Bad{"{not json", "not a scene list"}, Bad{R"({"scenes": {}})", "not a scene list"},
          Bad{R"({"scenes": [{"name": "A"}]})", "scene 0 needs"},
          Bad{R"({"scenes": [{"name": "A", "path": "a"}, {"name": 3, "path": "b"}]})", "scene 1 needs"},
          Bad{R"({"scenes": [{"name": "A", "path": "../../home/x.json"}]})", "scene 0: the path"},
          Bad{R"({"scenes": [{"name": "A", "path": "/etc/x.json"}]})", "leaves the folder of the scene list"},
          Bad{R"({"scenes": [{"name": "A", "path": ""}]})", "leaves the folder of the scene list"},
          // Names become picture file names: none may climb out of the pictures' folder.
          Bad{R"({"scenes": [{"name": "../../escaped/x", "path": "a"}]})", "scene 0: the name"},
          Bad{R"({"scenes": [{"name": "..", "path": "a"}]})", "is not a plain name"},
          Bad{R"({"scenes": [{"name": "C:x", "path": "a"}]})", "is not a plain name"},
          Bad{R"({"scenes": [{"name": "", "path": "a"}]})", "is not a plain name"}}) {
        SCOPED_TRACE(b.text);
        auto error = r.loadList(write(b.text));
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(b.says), std::string::npos) << *error;
        EXPECT_NE(error->find("scenes.json"), std::string::npos) << *error;
        EXPECT_EQ(r.count(), 2); // a refused list leaves the one before
    }
    EXPECT_TRUE(r.loadList((dir / "missing.json").string()));
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(SceneRegistry, BackgroundUnloadRemovesTheSceneAfterTheFrame) {
    Journal j;
    HeadlessWorld w;
    Scene* menu = w->openScene("Menu", [&](Scene& s, std::string&) {
        s.createObject("MenuThing")->addComponent<Recorder>(j);
        return true;
    });
    ASSERT_NE(menu, nullptr);
    auto keeper = w.object("Keeper");
    keeper->keepAcrossLoads();
    auto op = w->unloadSceneInBackground(menu);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(w->findObject("MenuThing")); // still there during this frame
    w.frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(j.has("MenuThing.destroy"));
    EXPECT_EQ(w->scenes().size(), 1u); // only the persistent one is left
    EXPECT_EQ(w->findObject("Keeper"), keeper);
    // The operation comes back done at once, with no frame in between.
    EXPECT_TRUE(w->unloadSceneInBackground(&w->persistentScene())->isDone); // never unloaded
}

} // namespace
} // namespace bramble::testing
