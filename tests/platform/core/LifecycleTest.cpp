#include "Journal.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

// Its start reads what another object's creation hook set, wherever that object is in the scene.
struct Source : Component {
    int value = 0;
    void onCreate() override { value = 42; }
};
struct Reader : Component {
    Handle<Source> source;
    int seen = -1;
    void onStart() override { seen = source ? source->value : -2; }
};

TEST(Lifecycle, EveryCreationOfALoadedSceneRunsBeforeAnyStart) {
    Journal j; // outlives the world, whose teardown still writes to it
    HeadlessWorld w;
    Reader* reader = nullptr;
    Scene* scene = w->openScene("Level", [&](Scene& s, std::string&) {
        auto* a = s.createObject("A");
        a->addComponent<Recorder>(j);
        reader = a->addComponent<Reader>();
        auto* b = s.createObject("B", a);
        b->addComponent<Recorder>(j);
        auto* c = s.createObject("C");
        c->addComponent<Recorder>(j);
        reader->source = c->addComponent<Source>()->handle<Source>();
        auto* off = s.createObject("Off");
        off->addComponent<Recorder>(j);
        off->setActive(false);
        return true;
    });
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(j.withHook("create"), (std::vector<std::string>{"A.create", "B.create", "C.create"}));
    EXPECT_TRUE(j.withHook("start").empty());

    w.frames(1);
    EXPECT_EQ(j.withHook("start"), (std::vector<std::string>{"A.start", "B.start", "C.start"}));
    EXPECT_LT(j.indexOf("C.create"), j.indexOf("A.start"));
    EXPECT_LT(j.indexOf("C.start"), j.indexOf("A.update")); // every start, then every first frame
    EXPECT_EQ(reader->seen, 42);
    EXPECT_FALSE(j.has("Off.create")); // an inactive object is created when first activated

    // An object made during play is created at once and starts on the next frame.
    j.clear();
    w.object("Late")->addComponent<Recorder>(j);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"Late.create", "Late.enable"}));
    w.frames(1);
    EXPECT_LT(j.indexOf("Late.start"), j.indexOf("Late.update"));
}

TEST(Lifecycle, StartRunsOnceOnFirstSwitchOn) {
    struct Case {
        const char* name;
        bool componentOff, objectOff;
    };
    for (auto c :
         {Case{"component disabled at load", true, false}, Case{"object inactive at load", false, true}}) {
        SCOPED_TRACE(c.name);
        Journal j; // outlives the world, whose teardown still writes to it
        HeadlessWorld w;
        Recorder* rec = nullptr;
        SceneObject* obj = nullptr;
        w->openScene("Level", [&](Scene& s, std::string&) {
            obj = s.createObject("X");
            rec = obj->addComponent<Recorder>(j);
            if (c.componentOff) rec->setEnabled(false);
            if (c.objectOff) obj->setActive(false);
            return true;
        });
        w.frames(3);
        EXPECT_EQ(j.has("X.create"), c.componentOff); // a disabled component on an active object is created
        EXPECT_FALSE(j.has("X.start"));
        EXPECT_EQ(rec->updates, 0);

        j.clear();
        if (c.componentOff)
            rec->setEnabled(true);
        else
            obj->setActive(true);
        EXPECT_FALSE(j.has("X.start")); // not inside the switch-on; on the next frame
        w.frames(1);
        EXPECT_EQ(j.count("X.start"), 1);
        EXPECT_LT(j.indexOf("X.start"), j.indexOf("X.update"));

        // Switching off and on again gives enable/disable, never a second start.
        rec->setEnabled(false);
        w.frames(1);
        rec->setEnabled(true);
        w.frames(2);
        EXPECT_EQ(j.count("X.start"), 1);
        EXPECT_EQ(j.count("X.enable"), 2);
        EXPECT_EQ(j.count("X.disable"), 1);
    }
}

TEST(Lifecycle, SwitchedOffBeforeItsStartWaitsForTheNextSwitchOn) {
    Journal j; // outlives the world, whose teardown still writes to it
    HeadlessWorld w;
    auto* rec = w.object("X")->addComponent<Recorder>(j);
    rec->setEnabled(false); // queued for a start, then off again before the frame
    w.frames(2);
    EXPECT_FALSE(j.has("X.start"));
    rec->setEnabled(true);
    w.frames(1);
    EXPECT_EQ(j.count("X.start"), 1);
}

// Destroys its target during its own frame hook, then looks again later in the same frame.
struct Destroyer : Component {
    Handle<SceneObject> target;
    bool reachableAfterRequest = false, reachableAtEndOfFrame = false;
    void onUpdate() override {
        if (!target) return;
        target->destroy();
        reachableAfterRequest = bool(target) && target->destroyRequested();
        startRoutine(lookAtEnd());
    }
    Routine lookAtEnd() {
        co_await endOfFrame();
        reachableAtEndOfFrame = bool(target);
    }
};

TEST(Lifecycle, DestructionHappensAtTheEndOfTheFrameAndHandlesGoEmpty) {
    Journal j; // outlives the world, whose teardown still writes to it
    HeadlessWorld w;
    auto* victim = w.object("Victim");
    victim->addComponent<Recorder>(j);
    auto* child = w.object("Child", victim);
    child->addComponent<Recorder>(j);
    auto* d = w.object("D")->addComponent<Destroyer>();
    w.frames(1); // everything started
    Handle<SceneObject> hv = victim->handle(), hc = child->handle();
    Handle<Recorder> hr = victim->getComponent<Recorder>()->handle<Recorder>();
    size_t before = w->objectCount();

    j.clear();
    d->target = hv;
    w.frames(1);
    EXPECT_TRUE(d->reachableAfterRequest);
    EXPECT_TRUE(d->reachableAtEndOfFrame);
    // Both components hear disable then destroy; nothing ran for them after that.
    EXPECT_LT(j.indexOf("Victim.disable"), j.indexOf("Victim.destroy"));
    EXPECT_LT(j.indexOf("Child.disable"), j.indexOf("Child.destroy"));
    EXPECT_EQ(j.lines.back().ends_with(".destroy"), true);
    EXPECT_FALSE(hv);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hv.get(), nullptr);
    EXPECT_EQ(w->objectCount(), before - 2);
    EXPECT_EQ(w->findObject("Victim"), nullptr);
    w.frames(2);
    EXPECT_EQ(j.count("Victim.destroy"), 1);
}

TEST(Lifecycle, EachComponentIsDestroyedOnceHoweverItsDestructionWasAskedFor) {
    Journal j;
    HeadlessWorld w;
    auto* parent = w.object("Parent");
    parent->addComponent<Recorder>(j);
    auto* child = w.object("Child", parent);
    auto* rec = child->addComponent<Recorder>(j);
    auto* grandchild = w.object("Grandchild", child);
    grandchild->addComponent<Recorder>(j);
    w.frames(1);
    rec->destroy();        // the component,
    grandchild->destroy(); // then a child,
    parent->destroy();     // then the whole tree
    parent->destroy();
    w.frames(1);
    for (const char* name : {"Parent", "Child", "Grandchild"}) {
        EXPECT_EQ(j.count(std::string(name) + ".destroy"), 1) << name;
        EXPECT_EQ(j.count(std::string(name) + ".disable"), 1) << name;
    }
}

TEST(Lifecycle, DestroyingAComponentKeepsItsObject) {
    Journal j; // outlives the world, whose teardown still writes to it
    HeadlessWorld w;
    auto* obj = w.object("X");
    auto* rec = obj->addComponent<Recorder>(j);
    auto* other = obj->addComponent<Runner>();
    w.frames(1);
    auto h = rec->handle<Recorder>();
    rec->destroy();
    EXPECT_EQ(obj->getComponent<Recorder>(), nullptr); // looked-up as gone at once
    EXPECT_TRUE(h);                                    // but freed only at the end of the frame
    w.frames(1);
    EXPECT_FALSE(h);
    EXPECT_TRUE(j.has("X.destroy"));
    EXPECT_EQ(obj->getComponent<Runner>(), other);
    EXPECT_EQ(obj->components().size(), 1u);
}

} // namespace
} // namespace bramble::testing
