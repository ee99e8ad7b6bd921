#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bramble::testing {
namespace {

std::vector<std::string> gCalls;

struct Ticker : Component {
    std::string name;
    void onUpdate() override { gCalls.push_back(name + ".update"); }
    void onFixedStep() override { gCalls.push_back(name + ".step"); }
};
struct Quiet : Component {}; // leaves every hook to the base
struct LateTicker : Quiet {  // overrides one hook below a class that overrides none
    void onUpdate() override { gCalls.push_back("late.update"); }
};

// The frame hooks run only for classes that override them, in creation order, and a class that
// leaves a hook to the base is never asked again (nor are later components of that class).
TEST(Dispatch, HooksReachOnlyTheClassesThatOverrideThem) {
    gCalls.clear();
    HeadlessWorld w;
    w->time().setFixedDeltaTime(1.0f / 60.0f); // one physics step per frame
    auto* a = w.object("A")->addComponent<Ticker>();
    a->name = "a";
    w.object("Q")->addComponent<Quiet>();
    w.object("L")->addComponent<LateTicker>();
    auto* b = w.object("B")->addComponent<Ticker>();
    b->name = "b";
    w.frames(3);
    gCalls.clear();
    w.frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.step", "b.step", "a.update", "late.update", "b.update"}));

    // More of each class, made during play, go where their class belongs.
    w.object("Q2")->addComponent<Quiet>();
    auto* c = w.object("C")->addComponent<Ticker>();
    c->name = "c";
    b->setEnabled(false);
    a->object().destroy();
    w.frames(2);
    gCalls.clear();
    w.frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.step", "late.update", "c.update"}));
}

struct Mark : Component {
    std::string tag;
};
struct SubMark : Mark {};

std::vector<std::string> tags(const std::vector<Mark*>& found) {
    std::vector<std::string> out;
    for (auto* m : found)
        out.push_back(m->tag);
    return out;
}

// Found in the order a walk of the scenes meets them, whatever order they were made or moved in.
TEST(Find, ComponentsComeInTheOrderOfTheHierarchy) {
    HeadlessWorld w;
    auto mark = [&](SceneObject* o, const char* tag, bool sub = false) {
        Mark* m = sub ? o->addComponent<SubMark>() : o->addComponent<Mark>();
        m->tag = tag;
        return o;
    };
    SceneObject* kept = mark(w.object("Kept"), "kept");
    kept->keepAcrossLoads(); // the persistent scene comes last
    SceneObject* second = mark(w.object("Second"), "second");
    SceneObject* first = mark(w.object("First"), "first", true);
    first->setSiblingIndex(0); // made after Second but moved in front of it
    mark(w.object("Child", first), "first/child");
    SceneObject* off = mark(w.object("Off", second), "second/off");
    mark(w.object("UnderOff", off), "second/off/under");
    off->setActive(false);
    mark(first, "first again"); // a second component on the same object
    SceneObject* gone = mark(w.object("Gone"), "gone");
    gone->getComponent<Mark>()->destroy();

    struct Case {
        bool includeInactive;
        std::vector<std::string> expected;
    } cases[] = {
        {false, {"first", "first again", "first/child", "second", "kept"}},
        {true, {"first", "first again", "first/child", "second", "second/off", "second/off/under", "kept"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.includeInactive);
        EXPECT_EQ(tags(w->findComponents<Mark>(c.includeInactive)), c.expected);
    }
    EXPECT_EQ(w->findComponent<Mark>()->tag, "first");
    auto subs = w->findComponents<SubMark>();
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0]->tag, "first");

    // Gone at the end of the frame; a class emptied and filled again is still found.
    w.frames(1);
    for (auto* m : w->findComponents<Mark>(true))
        m->object().destroy();
    w.frames(1);
    EXPECT_TRUE(w->findComponents<Mark>(true).empty());
    mark(w.object("Again"), "again", true);
    EXPECT_EQ(tags(w->findComponents<Mark>()), (std::vector<std::string>{"again"}));
}

} // namespace
} // namespace bramble::testing
