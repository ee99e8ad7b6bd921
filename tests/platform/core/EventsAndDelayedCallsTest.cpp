#include "Journal.h"
#include "platform/core/EventList.h"
#include "platform/core/NextRaise.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

TEST(EventList, CallsInOrderAndSkipsListenersWhoseComponentIsGone) {
    HeadlessWorld w;
    EventList onWin;
    std::vector<std::string> heard;
    auto* a = w.object("A")->addComponent<Runner>();
    auto* b = w.object("B")->addComponent<Runner>();
    auto* c = w.object("C")->addComponent<Runner>();
    onWin.add(*a, [&] { heard.push_back("a"); });
    onWin.add(*b, [&] { heard.push_back("b"); });
    onWin.add(*c, [&] {
        heard.push_back("c");
        onWin.add(*a, [&] { heard.push_back("added while raising"); }); // heard from the next raise
    });
    onWin.raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c"}));

    b->object().destroy();
    c->destroy();
    heard.clear();
    onWin.raise(); // still this frame: both are still there
    // The listener added by the first raise is heard now, while c adds a second one for the next
    // raise.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c", "added while raising"}));

    w.frames(1);
    heard.clear();
    onWin.raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "added while raising", "added while raising"}));
    // The listener of a itself and the two that c added on its behalf; those of b and c no longer
    // count.
    EXPECT_EQ(onWin.liveCount(), 3u);

    // A disabled or inactive listener is still called: only a gone one is skipped.
    a->object().setActive(false);
    heard.clear();
    onWin.raise();
    EXPECT_EQ(heard.size(), 3u);
}

// A routine waiting on two lists hears the first raised, inside that raise, and only it: the other
// list's later raise can't wake the routine's next wait.
TEST(EventList, NextRaiseWakesOnTheFirstListRaisedOnly) {
    HeadlessWorld w;
    EventList watch, decline, again;
    auto* r = w.object("R")->addComponent<Runner>();
    std::vector<std::string> heard;
    r->startRoutine([](EventList& a, EventList& b, EventList& c, std::vector<std::string>& out) -> Routine {
        int first = co_await NextRaise(a, b);
        out.push_back("first " + std::to_string(first));
        int next = co_await NextRaise(c);
        out.push_back("next " + std::to_string(next));
    }(watch, decline, again, heard));
    w.frames(2);
    EXPECT_TRUE(heard.empty());
    decline.raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1"})) << "resumed inside the raise";
    watch.raise(); // the list not chosen: ignored, though its waiter is still in it
    decline.raise();
    EXPECT_EQ(heard.size(), 1u);
    again.raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "next 0"}));
}

// A waiting routine whose runner goes is gone with it: the raise wakes nothing.
TEST(EventList, NextRaiseOfAStoppedRoutineWakesNothing) {
    HeadlessWorld w;
    EventList pressed;
    auto* r = w.object("R")->addComponent<Runner>();
    bool resumed = false;
    r->startRoutine([](EventList& e, bool& out) -> Routine {
        co_await NextRaise(e);
        out = true;
    }(pressed, resumed));
    r->object().destroy();
    w.frames(1);
    pressed.raise();
    EXPECT_FALSE(resumed);
}

TEST(DelayedCalls, RunOnceWhenDueUnlessCancelled) {
    HeadlessWorld w;
    auto* r = w.object("R")->addComponent<Runner>();
    auto* doomed = w.object("Doomed")->addComponent<Runner>();
    std::vector<std::string> calls;
    auto at = [&](std::string name) {
        // The name is copied because the parameter is gone when the call runs; the world and the
        // list are held by reference and outlive it.
        return [&, name] { calls.push_back(name + " " + std::to_string(w->time().frameCount())); };
    };
    r->invokeLater("grow", 0.05f, at("grow"));
    r->invokeLater("now", 0, at("now"));
    r->invokeLater("cancelled", 0.05f, at("cancelled"));
    // A zero delay asked for inside a due call waits for the next frame, hence "chained 2" after
    // "now 1".
    r->invokeLater("chain", 0.0f, [&] { r->invokeLater("chained", 0, at("chained")); });
    doomed->invokeLater("orphan", 0.05f, at("orphan"));
    EXPECT_TRUE(r->isInvoking("grow"));
    r->cancelInvoke("cancelled");
    EXPECT_FALSE(r->isInvoking("cancelled"));
    // The object goes at the end of the first frame, before the 0.05 s of "orphan" have passed.
    doomed->object().destroy();

    w.frames(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"now 1", "chained 2", "grow 3"}));
    EXPECT_FALSE(r->isInvoking("grow"));

    r->invokeLater("a", 0.1f, at("a"));
    r->invokeLater("b", 0.1f, at("b"));
    // Without a name it cancels every waiting call of this component.
    r->cancelInvoke();
    w->time().setTimeScale(0); // game time: none of this would run anyway, but nothing is left
    w.frames(10);
    EXPECT_EQ(calls.size(), 3u);
}

} // namespace
} // namespace bramble::testing
