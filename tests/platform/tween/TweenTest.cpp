#include "platform/tween/TweenSystem.h"

#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace bramble;

namespace {

PlatformOptions noPhysics() {
    PlatformOptions o;
    o.physics = false;
    return o;
}

// Frames of 1/8 s: binary-exact deltas, so every "which frame does it end on" is unambiguous.
class TweenTest : public ::testing::Test {
  protected:
    bramble::testing::HeadlessWorld w{noPhysics(), 0.125};
    // Initialised from w, so it has to stay declared after it.
    TweenSystem& tweens = *TweenSystem::of(w.world());

    // Tweens a plain float that belongs to the test. The target only decides whose tween it is,
    // for stopAll() and for destruction; the value goes through v, which must outlive the tween.
    // The returned reference is for chaining settings, and tests that need the tween later keep
    // its id.
    Tween& floatTween(SceneObject& target, float& v, float to, float duration) {
        return tweens.floatTo(
            target, [&v] { return v; }, [&v](float x) { v = x; }, to, duration);
    }
};

// Keeps the tweened value inside a component, so that the value's memory goes when the component
// does.
struct Holder : Component {
    float value = 0;
};

// One second is eight frames, split 4 + 3 + 1 to look at the middle, the last frame before the
// end, and the end. Half way, x is 0.7 - 0.6 * 0.75 = 0.25.
TEST_F(TweenTest, RunsOverItsDurationWithTheDefaultEaseAndLandsExactly) {
    SceneObject* o = w.object("o");
    o->setPosition({0.7f, 0, 0}); // 0.7 + (0.1 - 0.7) * 1 is not 0.1 in floats
    int done = 0;
    TweenId id = tweens.moveX(*o, 0.1f, 1.0f).onComplete([&] { ++done; }).id();
    w.frames(4); // half way; out-quad gives 0.75 of the distance
    EXPECT_NEAR(o->position().x, 0.7f - 0.6f * 0.75f, 1e-6f);
    w.frames(3);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(tweens.isActive(id));
    w.frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->position().x, 0.1f); // exactly, not a lerp a rounding error away
    EXPECT_FALSE(tweens.isActive(id));
    // Extra frames after the end, to show that the completion callback doesn't run again.
    w.frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.liveTweens(), 0u);
}

TEST_F(TweenTest, LoopCountsAndYoyo) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<std::pair<int, float>> samples; // frame, value (linear 0 -> 1 over 1 s = 8 frames)
        int doneFrame;                              // -1: never
        // Compared only when doneFrame isn't -1.
        float finalValue;
    };
    // A sample's frame divided by 8 gives the time, whose whole part is the number of passes
    // finished. Frame 18 is 2.25 s: the third yoyo pass runs forward again, so 0.25. Frame 90 is
    // 11.25 s: eleven passes are done and the twelfth runs backward, so 0.75.
    const std::vector<Case> cases = {
        {"once", 1, LoopType::Restart, {{4, 0.5f}}, 8, 1},
        {"restart x2", 2, LoopType::Restart, {{10, 0.25f}}, 16, 1},
        {"yoyo x2 ends at the start", 2, LoopType::Yoyo, {{6, 0.75f}, {10, 0.75f}, {12, 0.5f}}, 16, 0},
        {"yoyo x3", 3, LoopType::Yoyo, {{10, 0.75f}, {18, 0.25f}}, 24, 1},
        {"endless yoyo", -1, LoopType::Yoyo, {{82, 0.25f}, {90, 0.75f}}, -1, 0},
        {"endless restart", -1, LoopType::Restart, {{84, 0.5f}, {92, 0.5f}}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = w.object(c.name);
        float v = 0;
        int doneAt = -1, completions = 0;
        // Declared outside the loop below because the completion callback captures it by reference
        // and reads the frame being run.
        int frame = 0;
        floatTween(*o, v, 1, 1).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] {
            doneAt = frame;
            ++completions;
        });
        // A hundred frames go past the last sample (92) and the last expected end (24), so a late
        // or second completion would be counted.
        for (frame = 1; frame <= 100; ++frame) {
            w.frames(1);
            for (auto [f, expected] : c.samples)
                if (f == frame) {
                    EXPECT_NEAR(v, expected, 1e-5f) << "frame " << f;
                }
        }
        EXPECT_EQ(doneAt, c.doneFrame);
        if (c.doneFrame >= 0) {
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(v, c.finalValue);
        }
        // The endless cases are still running here, and their setters refer to v, which goes out
        // of scope with this iteration.
        tweens.stopAll(*o);
    }
}

TEST_F(TweenTest, CompletionsInTheSameFrameRunInCreationOrder) {
    // Warm the pool first so that free slots come back in an order unlike creation order.
    SceneObject* o = w.object("o");
    // Four tweens of a single frame each, so they all give their slots back in the same update.
    float scratch[4] = {};
    for (float& s : scratch)
        floatTween(*o, s, 1, 0.125f);
    w.frames(1);

    // All four fall due in frame 8 (1.0 s), since frame 7 is only 0.875 s. By due time the order
    // would be b, seq, c (0.96 with its delay), a; the expected order is the one they were created
    // in, with the sequence counted among the tweens.
    std::vector<std::string> order;
    float a = 0, b = 0, c = 0;
    floatTween(*o, a, 1, 1.0f).onComplete([&] { order.push_back("a"); });
    floatTween(*o, b, 1, 0.9f).onComplete([&] { order.push_back("b"); });
    tweens.sequence(*o).appendInterval(0.95f).onComplete([&] { order.push_back("seq"); }).play();
    floatTween(*o, c, 1, 0.95f).setDelay(0.01f).onComplete([&] { order.push_back("c"); });
    w.frames(7);
    EXPECT_TRUE(order.empty());
    w.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "seq", "c"}));
}

TEST_F(TweenTest, StopAllOfATargetWithOrWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        SceneObject* a = w.object("a");
        SceneObject* b = w.object("b");
        int aDone = 0, seqCall = 0, seqDone = 0, bDone = 0, foreignCall = 0;
        tweens.move(*a, {1, 0, 0}, 1).onComplete([&] { ++aDone; });
        tweens.sequence(*a)
            .appendInterval(1)
            .appendCallback([&] { ++seqCall; })
            .onComplete([&] { ++seqDone; })
            .play();
        TweenId bTween = tweens.moveLocalY(*b, 2, 1).onComplete([&] { ++bDone; }).id();
        // b's sequence plays a tween of a: stopping a moves that sequence past it.
        tweens.sequence(*b).append(tweens.scale(*a, 3.0f, 1)).appendCallback([&] { ++foreignCall; }).play();
        w.frames(2);
        // Taken 0.25 s in, to show later that a plain stop leaves the object where it was.
        glm::vec3 partway = a->position();

        tweens.stopAll(*a, complete);
        EXPECT_FALSE(tweens.isTweening(*a));
        EXPECT_EQ(aDone, complete ? 1 : 0);
        EXPECT_EQ(seqCall, complete ? 1 : 0);
        EXPECT_EQ(seqDone, complete ? 1 : 0);
        if (complete) {
            EXPECT_EQ(a->position(), glm::vec3(1, 0, 0));
            // The scale tween sits in b's sequence but acts on a, so completing a's tweens brings
            // it to its end value too.
            EXPECT_EQ(a->localScale(), glm::vec3(3));
        }
        // Twelve frames in all, 1.5 s, which is past the end of everything started above: whatever
        // was still alive would have finished by now.
        w.frames(10);
        if (!complete) {
            EXPECT_EQ(a->position(), partway);
            EXPECT_LT(a->localScale().x, 3.0f);
        }
        EXPECT_EQ(aDone + seqCall + seqDone, complete ? 3 : 0) << "nothing runs twice or late";
        // Expected in both passes: losing a's tween doesn't stop b's sequence, which goes on to
        // its callback.
        EXPECT_EQ(foreignCall, 1);
        EXPECT_EQ(bDone, 1);
        EXPECT_FALSE(tweens.isActive(bTween));
        EXPECT_EQ(b->localPosition().y, 2.0f);
        a->destroy();
        b->destroy();
        w.frames(1);
    }
}

TEST_F(TweenTest, AnEndedTweensIdNeverReachesTheTweenThatReusesItsSlot) {
    SceneObject* o = w.object("o");
    float v1 = 0, v2 = 0;
    TweenId first = floatTween(*o, v1, 1, 0.125f).id();
    w.frames(1);
    TweenId second = floatTween(*o, v2, 1, 1).id();
    // The rest of the test means something only if the slot really was reused, hence an assert.
    ASSERT_EQ(second.slot, first.slot) << "the pool reuses the slot";
    EXPECT_FALSE(tweens.isActive(first));
    EXPECT_EQ(tweens.find(first), nullptr);
    // Asks for completion on purpose: if the old id reached the new tween, v2 would jump to 1. No
    // frame has run since that tween was made, so nothing else could change v2.
    tweens.stop(first, true);
    EXPECT_TRUE(tweens.isActive(second));
    EXPECT_EQ(v2, 0.0f);
    tweens.stop(TweenId{}); // an empty id is ignored
    tweens.stop(second, true);
    EXPECT_EQ(v2, 1.0f);
}

TEST_F(TweenTest, ADestroyedTargetEndsQuietlyWithoutTouchingIt) {
    SceneObject* o = w.object("doomed");
    auto* h = o->addComponent<Holder>();
    int done = 0, called = 0;
    // The setter holds a raw pointer into the object: a tween that outlived it would write freed memory.
    tweens
        .floatTo(
            *h, [h] { return h->value; }, [h](float x) { h->value = x; }, 1, 1)
        .onComplete([&] { ++done; });
    tweens.move(*o, {0, 5, 0}, 1).onComplete([&] { ++done; });
    tweens.sequence(*o)
        .appendInterval(0.5f)
        .appendCallback([&] { ++called; })
        .onComplete([&] { ++done; })
        .play();
    // Only the component goes; the object stays and so does its move tween.
    SceneObject* keeper = w.object("keeper");
    // The component itself is this tween's target, so destroying it is enough to end the tween
    // while its object stays.
    auto* k = keeper->addComponent<Holder>();
    tweens
        .floatTo(
            *k, [k] { return k->value; }, [k](float x) { k->value = x; }, 1, 1)
        .onComplete([&] { ++done; });
    w.frames(2);
    // Proves the tween was writing before the destruction. h must not be read once the object has
    // gone.
    EXPECT_GT(h->value, 0.0f);
    o->destroy();
    k->destroy();
    w.frames(1); // destroyed at the end of this frame
    // The sequence's callback was due at 0.5 s, frame 4, and the object goes at the end of frame
    // 3. These frames run past every duration, so a tween that survived would have completed.
    w.frames(12);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(tweens.liveTweens(), 0u);
    EXPECT_EQ(tweens.liveSequences(), 0u);
}

TEST_F(TweenTest, SequencesChainTweensIntervalsAndCallbacksWithExactTiming) {
    SceneObject* o = w.object("o");
    std::vector<double> calls;
    double doneAt = -1;
    Sequence& s = tweens.sequence(*o);
    s.append(tweens.moveX(*o, 1, 0.3f).setEase(Ease::Linear))
        .appendInterval(0.3f)
        .appendCallback([&] { calls.push_back(w->time().time()); })
        .append(tweens.moveX(*o, 3, 0.5f).setEase(Ease::Linear)) // starts from where the first left it
        .onComplete([&] { doneAt = w->time().time(); });
    SequenceId id = s.id();
    w.frames(2);
    EXPECT_EQ(o->position().x, 0.0f) << "waits for play()";
    // Read after the two idle frames, so the times below count from play().
    double t0 = w->time().time();
    tweens.find(id)->play();
    w.frames(1);
    // A tween updated by both the system and the sequence would be at twice this value.
    EXPECT_NEAR(o->position().x, 0.125f / 0.3f, 1e-5f) << "its tweens run once per frame, by the sequence";
    w.frames(4); // 0.625 s: first tween (0.3) and the interval (0.3) are over, 0.025 s into the second
    ASSERT_EQ(calls.size(), 1u);
    // The callback is due at 0.6 s but runs in the frame that reaches it, so the clock reads
    // 0.625.
    EXPECT_NEAR(calls[0] - t0, 0.625, 1e-9);
    // The 0.025 s left over in that frame carries into the second tween: 1 + 2 * 0.05 = 1.1.
    EXPECT_NEAR(o->position().x, 1 + 2 * (0.025f / 0.5f), 1e-5f);
    // Reaches 1.0 s, still short of the total of 1.1 s, so doneAt keeps its -1.
    w.frames(3);
    EXPECT_LT(doneAt, 0);
    w.frames(1); // 1.125 s >= 0.3 + 0.3 + 0.5
    EXPECT_NEAR(doneAt - t0, 1.125, 1e-9);
    EXPECT_EQ(o->position().x, 3.0f);
    EXPECT_FALSE(tweens.isActive(id));
    EXPECT_EQ(tweens.liveTweens(), 0u);
}

// Sequences in an interval wait in a queue by its end: each ends on its own clock, those ending in
// one frame go on in creation order, and stopped ones (their slots reused) never come back.
TEST_F(TweenTest, IntervalsEndOnTheirClockInCreationOrderAndStoppedOnesStayStopped) {
    SceneObject* o = w.object("o");
    std::vector<std::string> log;
    auto waits = [&](float seconds, std::string name, bool realTime = false) -> Sequence& {
        Sequence& s = tweens.sequence(*o);
        s.appendInterval(seconds).appendCallback([&log, name] { log.push_back(name); });
        return s.setUseRealTime(realTime).play();
    };
    for (int round = 0; round < 3; ++round) { // enough to sweep the queue
        std::vector<SequenceId> stopped;
        for (int i = 0; i < 100; ++i)
            stopped.push_back(waits(0.25f, "stopped").id());
        w.frames(1);
        for (SequenceId id : stopped)
            tweens.stop(id);
    }
    SequenceId completed = waits(1, "completed at once").id();
    waits(0.25f, "game 0.25");
    waits(0.5f, "game 0.5");
    waits(0.45f, "game 0.45"); // ends in the same frame as the one before it, though sooner
    waits(0.5f, "real 0.5", true);
    w.frames(1);
    tweens.stop(completed, true);
    w->time().setTimeScale(0);
    w.frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"completed at once", "real 0.5"}));
    w->time().setTimeScale(1);
    w.frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"completed at once", "real 0.5", "game 0.25", "game 0.5",
                                             "game 0.45"}));
    EXPECT_EQ(tweens.liveSequences(), 0u);
}

// At half speed a frame is 1/8 s of real time but 1/16 s of game time. One second therefore takes
// 8 frames for the real-time tween and 16 for the other, which is why the check falls after frame
// 15 and again after frame 16.
TEST_F(TweenTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    SceneObject* o = w.object("o");
    w->time().setTimeScale(0.5f);
    float g = 0, r = 0;
    double gameDoneReal = -1, realDoneReal = -1;
    floatTween(*o, g, 1, 1).onComplete([&] { gameDoneReal = w->time().realTime(); });
    floatTween(*o, r, 1, 1).setUseRealTime().onComplete([&] { realDoneReal = w->time().realTime(); });
    double start = w->time().realTime();
    w.frames(15);
    EXPECT_NEAR(realDoneReal - start, 1.0, 1e-9);
    EXPECT_LT(gameDoneReal, 0);
    w.frames(1);
    EXPECT_NEAR(gameDoneReal - start, 2.0, 1e-9);
}

TEST_F(TweenTest, TransformHelpersReadTheirStartWhenTheyStart) {
    struct Case {
        const char* name;
        std::function<Tween&(TweenSystem&, SceneObject&)> make;
        std::function<void(SceneObject&)> check; // after the tween is over
    };
    const glm::quat quarterY = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The child sits at local (1, 1, 1) under a parent at (10, 0, 0), so it starts at world (11,
    // 1, 1). That is why moveX to 20 expects (20, 1, 1), and why looking at (11, 1, -9) means
    // facing straight down -Z.
    const std::vector<Case> cases = {
        {"move (world)",
         [](TweenSystem& t, SceneObject& o) -> Tween& {
             return t.move(o, {0, 5, 0}, 1);
         },
         [](SceneObject& o) { EXPECT_NEAR(glm::distance(o.position(), glm::vec3(0, 5, 0)), 0, 1e-5f); }},
        {"moveLocal",
         [](TweenSystem& t, SceneObject& o) -> Tween& {
             return t.moveLocal(o, {2, 3, 4}, 1);
         },
         [](SceneObject& o) { EXPECT_EQ(o.localPosition(), glm::vec3(2, 3, 4)); }},
        {"moveX keeps y and z", [](TweenSystem& t, SceneObject& o) -> Tween& { return t.moveX(o, 20, 1); },
         [](SceneObject& o) { EXPECT_NEAR(glm::distance(o.position(), glm::vec3(20, 1, 1)), 0, 1e-5f); }},
        {"moveY", [](TweenSystem& t, SceneObject& o) -> Tween& { return t.moveY(o, -4, 1); },
         [](SceneObject& o) { EXPECT_NEAR(glm::distance(o.position(), glm::vec3(11, -4, 1)), 0, 1e-5f); }},
        {"moveLocalY", [](TweenSystem& t, SceneObject& o) -> Tween& { return t.moveLocalY(o, 7, 1); },
         [](SceneObject& o) { EXPECT_EQ(o.localPosition(), glm::vec3(1, 7, 1)); }},
        {"uniform scale", [](TweenSystem& t, SceneObject& o) -> Tween& { return t.scale(o, 2.0f, 1); },
         [](SceneObject& o) { EXPECT_EQ(o.localScale(), glm::vec3(2)); }},
        {"rotate (world)", [&](TweenSystem& t, SceneObject& o) -> Tween& { return t.rotate(o, quarterY, 1); },
         [](SceneObject& o) { EXPECT_NEAR(glm::distance(o.forward(), glm::vec3(1, 0, 0)), 0, 1e-5f); }},
        {"lookAt",
         [](TweenSystem& t, SceneObject& o) -> Tween& {
             return t.lookAt(o, {11, 1, -9}, 1);
         },
         [](SceneObject& o) { EXPECT_NEAR(glm::distance(o.forward(), glm::vec3(0, 0, -1)), 0, 1e-5f); }},
        {"from a given value",
         [](TweenSystem& t, SceneObject& o) -> Tween& {
             return t.moveLocal(o, {1, 1, 1}, 1).setFrom(glm::vec3(9, 9, 9)).setEase(Ease::Linear);
         },
         [](SceneObject& o) { EXPECT_EQ(o.localPosition(), glm::vec3(1, 1, 1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = w.object("parent");
        parent->setPosition({10, 0, 0});
        SceneObject* o = w.object("child", parent);
        o->setLocalPosition({1, 1, 1});
        // Delayed by half a second, during which the object moves: the tween must start from there.
        c.make(tweens, *o).setDelay(0.5f);
        w.frames(2);
        // Still inside the delay, after 0.25 s. glm takes w first, so this is the identity
        // rotation.
        o->setLocalRotation(glm::quat(1, 0, 0, 0));
        // Sixteen frames in all, 2 s, cover the delay and the tween, which need 1.5 s.
        w.frames(14);
        c.check(*o);
        EXPECT_FALSE(tweens.isTweening(*o));
        parent->destroy();
        w.frames(1);
    }
    // Half way through a linear moveLocal that began after its delay, from the moved position.
    SceneObject* o = w.object("o");
    tweens.moveLocal(*o, {4, 0, 0}, 1).setEase(Ease::Linear).setDelay(0.25f);
    w.frames(1);
    o->setLocalPosition({2, 0, 0});
    // Six frames are 0.75 s, less the 0.25 s delay. From 2 towards 4, half way is 3; a start read
    // at creation would give 2.
    w.frames(5); // 0.5 s into the tween
    EXPECT_NEAR(o->localPosition().x, 3.0f, 1e-5f);
}

TEST_F(TweenTest, GenericValuesOfEveryType) {
    SceneObject* o = w.object("o");
    int i = 0;
    Color c = Color::black();
    glm::vec2 v2{0};
    glm::quat q{1, 0, 0, 0};
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    tweens
        .intTo(
            *o, [&] { return i; }, [&](int x) { i = x; }, 10, 1)
        .setEase(Ease::Linear);
    tweens
        .colorTo(
            *o, [&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1)
        .setEase(Ease::Linear);
    // The start is passed in and there is no getter, so v2's own zero plays no part: y goes from 2
    // to 6.
    tweens.value<glm::vec2>(*o, {2, 2}, {4, 6}, 1, [&](glm::vec2 x) { v2 = x; }).setEase(Ease::Linear);
    tweens
        .valueTo<glm::quat>(
            *o, [&] { return q; }, [&](glm::quat x) { q = x; }, quarter, 1)
        .setEase(Ease::Linear);
    w.frames(3); // 0.375 s
    EXPECT_EQ(i, 4) << "3.75 rounds to the nearest integer";
    // Green runs from 0 to 0.5, so it is at 0.5 * 0.375. Alpha runs down from black's 1 to 0.
    EXPECT_NEAR(c.g, 0.1875f, 1e-6f);
    EXPECT_NEAR(c.a, 1 - 0.375f, 1e-6f);
    EXPECT_NEAR(v2.y, 2 + 4 * 0.375f, 1e-6f);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 90 * 0.375f, 1e-3f) << "rotations interpolate by angle";
    w.frames(5);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
    EXPECT_EQ(v2, glm::vec2(4, 6));
    // Compared exactly: rotations land on their end value as the other types do.
    EXPECT_EQ(q, quarter);
}

// A float written straight into its field takes the tween phase's shortest path; the same tween through a
// setter takes the general one. They must agree exactly, frame by frame, whatever happens mid-run.
TEST_F(TweenTest, FieldTweensWriteWhatTheSameTweenThroughASetterWrites) {
    enum class Change { None, Ease, Delay, Destroy, Stop };
    struct Case {
        const char* name;
        Ease ease;
        int loops;
        LoopType type;
        float duration;
        bool realTime;
        Change change; // made at frame 3, to both tweens
    };
    const Case cases[] = {
        {"out-quad once", Ease::OutQuad, 1, LoopType::Restart, 0.7f, false, Change::None},
        {"linear, 3 restarts", Ease::Linear, 3, LoopType::Restart, 0.3f, false, Change::None},
        {"in-quad, yoyo of 4", Ease::InQuad, 4, LoopType::Yoyo, 0.3f, false, Change::None},
        {"out-back (no short path), endless yoyo", Ease::OutBack, -1, LoopType::Yoyo, 0.45f, false,
         Change::None},
        {"real time at half speed", Ease::OutQuad, 2, LoopType::Yoyo, 0.7f, true, Change::None},
        {"ease changed mid-run", Ease::InQuad, -1, LoopType::Restart, 0.7f, false, Change::Ease},
        {"delay set mid-run", Ease::Linear, 1, LoopType::Restart, 1.1f, false, Change::Delay},
        {"target destroyed mid-run", Ease::OutQuad, -1, LoopType::Yoyo, 0.3f, false, Change::Destroy},
        {"stopped mid-run", Ease::OutQuad, -1, LoopType::Restart, 0.7f, false, Change::Stop},
    };
    w->time().setTimeScale(0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float field = 0.25f, viaSetter = 0.25f;
        SceneObject* a = w.object("field");
        SceneObject* b = w.object("setter");
        TweenId ids[] = {tweens.valueAt(*a, field, 3.1f, c.duration).id(),
                         floatTween(*b, viaSetter, 3.1f, c.duration).id()};
        for (TweenId id : ids)
            tweens.find(id)->setEase(c.ease).setLoops(c.loops, c.type).setUseRealTime(c.realTime);
        bool moved = false;
        for (int frame = 1; frame <= 24; ++frame) {
            w.frames(1);
            ASSERT_EQ(field, viaSetter) << "frame " << frame;
            moved = moved || field != 0.25f;
            if (frame != 3) continue;
            for (TweenId id : ids) {
                Tween* t = tweens.find(id);
                ASSERT_NE(t, nullptr);
                if (c.change == Change::Ease) t->setEase(Ease::OutBack);
                if (c.change == Change::Delay) t->setDelay(0.25f);
                if (c.change == Change::Stop) tweens.stop(id);
            }
            if (c.change == Change::Destroy) {
                a->destroy();
                b->destroy();
            }
        }
        EXPECT_TRUE(moved);
        tweens.stopAll(*a);
        tweens.stopAll(*b);
    }
}

TEST_F(TweenTest, PoolsGrowPastTheirStartUpSize) {
    EXPECT_EQ(tweens.tweenCapacity() >= TweenSystem::kDefaultTweens, true);
    EXPECT_EQ(tweens.sequenceCapacity(), TweenSystem::kDefaultSequences);
    SceneObject* o = w.object("o");
    // Taken from the current capacity, so the pool has to grow whatever its starting size.
    const int n = int(tweens.tweenCapacity()) + 100;
    // Sized once up front: the tweens hold references to the elements, and a reallocation would
    // leave them dangling.
    std::vector<float> values(size_t(n), 0);
    int done = 0, seqDone = 0;
    for (auto& v : values)
        floatTween(*o, v, 1, 0.25f).onComplete([&] { ++done; });
    for (int k = 0; k < 250; ++k)
        tweens.sequence(*o).appendInterval(0.25f).onComplete([&] { ++seqDone; }).play();
    EXPECT_GE(tweens.tweenCapacity(), size_t(n));
    EXPECT_GE(tweens.sequenceCapacity(), 250u);
    w.frames(2);
    EXPECT_EQ(done, n);
    EXPECT_EQ(seqDone, 250);
    // An assert, so that a failure stops at the first wrong value instead of reporting hundreds.
    for (float v : values)
        ASSERT_EQ(v, 1.0f);
    EXPECT_EQ(tweens.liveTweens(), 0u);
}

// The template's 64 is the room for a capture: a single reference fits, while the 200-byte array
// has to go on the heap.
TEST(InlineFunction, SmallCallablesStayInlineAndLargeOnesStillWork) {
    int calls = 0;
    InlineFunction<int(int), 64> small = [&calls](int x) { return ++calls + x; };
    EXPECT_FALSE(small.onHeap());
    std::array<char, 200> big{};
    big[199] = 5;
    InlineFunction<int(int), 64> large = [big](int x) { return big[199] + x; };
    EXPECT_TRUE(large.onHeap());
    InlineFunction<int(int), 64> moved = std::move(large);
    // Moving empties the source, which then tests false. The array travels with the move, so the
    // call below gives 5 + 1 = 6.
    EXPECT_FALSE(large);
    EXPECT_EQ(moved(1), 6);
    EXPECT_EQ(small(1), 2);
    // Captures are destroyed exactly once, whether inline or on the heap.
    auto token = std::make_shared<int>(0);
    {
        InlineFunction<void(), 64> a = [token] {};
        InlineFunction<void(), 64> b = std::move(a);
        // One count for token and one for the capture now in b. A capture left behind in a would
        // make it 3.
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
