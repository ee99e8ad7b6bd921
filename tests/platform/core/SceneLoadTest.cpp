#include "Journal.h"
#include "platform/core/SceneLoadAwaiter.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

Routine ticker(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await nextFrame();
    }
}

// Asks for a scene load from its frame hook, then keeps working in the old scene.
struct Request {
    std::string target;
    std::string activeAfterRequest;
    Handle<SceneObject> madeAfterRequest;
};
struct Requester : Component {
    Request* request = nullptr; // outlives this component, which goes with the old scene
    void onUpdate() override {
        if (request->target.empty()) return;
        world().loadScene(request->target);
        request->target.clear();
        request->activeAfterRequest = world().activeScene()->name();
        request->madeAfterRequest = world().createObject("AfterRequest")->handle();
    }
};

// Menu (index 0) and Level (index 1), each with one recorded object; Broken fails halfway.
struct Scenes {
    Journal j;
    HeadlessWorld w;
    Scenes() {
        auto one = [this](std::string object) {
            return [this, object](Scene& s, std::string&) {
                s.createObject(object)->addComponent<Recorder>(j);
                return true;
            };
        };
        w->sceneRegistry().add("Menu", one("MenuThing"));
        w->sceneRegistry().add("Level", one("LevelThing"));
        w->sceneRegistry().add("Broken", [this](Scene& s, std::string& error) {
            s.createObject("Half")->addComponent<Recorder>(j);
            error = "the floor is missing";
            return false;
        });
        w->loadScene(0);
        w.frames(2);
    }
};

TEST(SceneLoads, HappenAfterTheFrameAndKeepSurvivors) {
    Scenes f;
    auto& w = f.w;
    ASSERT_EQ(w->activeScene()->name(), "Menu");
    auto menuThing = w->findObject("MenuThing")->handle();
    auto* keeper = w.object("Keeper");
    auto keeperHandle = keeper->handle();
    keeper->addComponent<Recorder>(f.j);
    int ticks = 0;
    keeper->getComponent<Recorder>()->startRoutine(ticker(&ticks));
    keeper->keepAcrossLoads();
    Request req;
    auto requester = w.object("Requester")->addComponent<Requester>()->handle<Requester>();
    requester->request = &req;
    w.frames(1);
    f.j.clear();

    req.target = "Level";
    w.frames(1);
    EXPECT_EQ(req.activeAfterRequest, "Menu"); // code after the request ran in the old scene
    EXPECT_FALSE(req.madeAfterRequest);        // and what it made went with the old scene
    EXPECT_EQ(w->activeScene()->name(), "Level");
    EXPECT_EQ(w->activeScene()->buildIndex(), 1);
    EXPECT_FALSE(menuThing);
    EXPECT_FALSE(requester);
    EXPECT_LT(f.j.indexOf("MenuThing.destroy"), f.j.indexOf("LevelThing.create"));
    EXPECT_FALSE(f.j.has("LevelThing.start")); // starts come with the next frame
    ASSERT_TRUE(keeperHandle);
    EXPECT_TRUE(keeper->scene()->persistent());
    EXPECT_FALSE(f.j.has("Keeper.disable"));
    EXPECT_FALSE(f.j.has("Keeper.destroy"));

    int ticksBefore = ticks;
    w.frames(1);
    EXPECT_TRUE(f.j.has("LevelThing.start"));
    EXPECT_EQ(ticks, ticksBefore + 1); // the survivor's routine goes on

    // By index, back to the menu; the survivor is still the only one of its kind.
    w->loadScene(0);
    EXPECT_EQ(w->activeScene()->name(), "Level");
    w.frames(1);
    EXPECT_EQ(w->activeScene()->name(), "Menu");
    EXPECT_EQ(w->activeScene()->buildIndex(), 0);
    EXPECT_NE(w->findObject("MenuThing"), nullptr);
    EXPECT_EQ(w->findObject("LevelThing"), nullptr);
    EXPECT_EQ(w->findObject("Keeper"), keeper);
}

TEST(SceneLoads, AFailedBuildKeepsTheCurrentScene) {
    Scenes f;
    auto& w = f.w;
    auto menuThing = w->findObject("MenuThing")->handle();
    size_t objects = w->objectCount();
    f.j.clear();
    w->loadScene("Broken");
    w.frames(2);
    EXPECT_EQ(w->activeScene()->name(), "Menu");
    EXPECT_TRUE(menuThing);
    EXPECT_EQ(w->objectCount(), objects);
    EXPECT_NE(w->lastLoadError().find("the floor is missing"), std::string::npos) << w->lastLoadError();
    EXPECT_TRUE(w.log().containsSubstring("the floor is missing"));
    for (auto& line : f.j.lines)
        EXPECT_TRUE(line.starts_with("MenuThing.")) << line; // Half had no hooks
    EXPECT_EQ(f.j.count("MenuThing.update"), 2);

    // Unknown scenes are refused at the request.
    w->loadScene("Nowhere");
    w->loadScene(7);
    EXPECT_FALSE(w->sceneLoadPending());
    EXPECT_TRUE(w.log().containsSubstring("Nowhere"));
}

TEST(SceneLoads, BackgroundLoadIsHeldUntilActivationIsAllowed) {
    Scenes f;
    auto& w = f.w;
    f.j.clear();
    auto op = w->loadSceneInBackground(1);
    ASSERT_TRUE(op->error.empty()) << op->error;
    w.frames(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(w->activeScene()->name(), "Menu");
    EXPECT_EQ(w->findObject("LevelThing"), nullptr);
    EXPECT_FALSE(f.j.has("LevelThing.create"));

    op->allowActivation = true;
    w.frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(w->activeScene()->name(), "Level");
    EXPECT_TRUE(f.j.has("LevelThing.create"));
    EXPECT_TRUE(f.j.has("MenuThing.destroy"));

    auto bad = w->loadSceneInBackground(2);
    EXPECT_TRUE(bad->isDone);
    EXPECT_NE(bad->error.find("the floor is missing"), std::string::npos);
    EXPECT_EQ(w->activeScene()->name(), "Level");
}

// A routine awaiting a held background load resumes once it is built, still held back; awaiting a
// load that failed resumes at the next frame instead of waiting for good.
TEST(SceneLoads, SceneLoadedResumesWhenTheLoadIsHeldOrFailed) {
    Scenes f;
    auto& w = f.w;
    auto* r = w.object("Waiter")->addComponent<Runner>();
    r->object().keepAcrossLoads();
    std::vector<std::string> heard;
    auto wait = [](std::shared_ptr<AsyncSceneLoad> op, std::vector<std::string>& out) -> Routine {
        co_await sceneLoaded(op);
        out.push_back(op->error.empty() ? "held" : "failed");
    };
    auto op = w->loadSceneInBackground(1);
    r->startRoutine(wait(op, heard));
    w.frames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"held"}));
    EXPECT_EQ(w->activeScene()->name(), "Menu") << "awaiting it doesn't let it go live";
    r->startRoutine(wait(w->loadSceneInBackground(2), heard));
    w.frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"held", "failed"}));
}

} // namespace
} // namespace bramble::testing
