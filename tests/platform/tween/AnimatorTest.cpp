/*
 * Plays animator clips by setting parameters and stepping frames, then reads the transforms the
 * clips moved. The fixture puts an animator on a camera with a model as its child, and each test
 * adds the clips it needs before the first frame starts the animator. After that, a trigger, int
 * or bool change starts a matching clip, and the tween system carries it forward frame by frame.
 */
#include "platform/tween/Animator.h"

#include "platform/tween/AnimatorClip.h"
#include "platform/tween/TweenSystem.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

using namespace bramble;

namespace {

PlatformOptions noPhysics() {
    PlatformOptions o;
    o.physics = false;
    return o;
}

class AnimatorTest : public ::testing::Test {
  protected:
    // Declared first because the members below are created in it. A step of 0.125 has an exact
    // binary form, so four steps add up to exactly 0.5 s.
    bramble::testing::HeadlessWorld w{noPhysics(), 0.125};
    SceneObject* cam = w.object("Camera");
    SceneObject* model = w.object("Model", cam);
    Animator* anim = cam->addComponent<Animator>();

    // Adds a clip to the camera beside the animator. Its 0.5 s make four frames one way, the
    // figure the frame counts in the tests rest on.
    AnimatorClip& clip(std::string parameter, AnimatorClip::When when, int value = 1) {
        auto* c = cam->addComponent<AnimatorClip>();
        c->parameter = std::move(parameter);
        c->when = when;
        c->value = value;
        c->duration = 0.5f;
        return *c;
    }
};

TEST_F(AnimatorTest, ATriggerPlaysAReturningClipAndIsUsedUp) {
    cam->setLocalPosition({0, 2, 0});
    AnimatorClip& score = clip("Score", AnimatorClip::When::Trigger);
    score.to = {0, 3, 1};
    score.returning = true;
    w.frames(1);

    anim->setTrigger("Score");
    // Starting the clip uses the trigger up within the call, before a frame runs.
    EXPECT_FALSE(anim->isTriggerSet("Score"));
    w.frames(4);
    EXPECT_EQ(cam->localPosition(), glm::vec3(0, 3, 1));
    w.frames(4);
    EXPECT_EQ(cam->localPosition(), glm::vec3(0, 2, 0));

    // Fired again part way: it takes over from where it is and still comes home to the rest pose.
    anim->setTrigger("Score");
    // Three frames are 0.375 s of the way out. The second firing then gets eight frames, 0.5 s
    // each way, and must end at y 2, not at the height where it was interrupted.
    w.frames(3);
    anim->setTrigger("Score");
    w.frames(8);
    EXPECT_EQ(cam->localPosition(), glm::vec3(0, 2, 0));

    // A trigger no clip listens to stays set until reset.
    anim->setTrigger("NextScene");
    EXPECT_TRUE(anim->isTriggerSet("NextScene"));
    anim->resetTrigger("NextScene");
    EXPECT_FALSE(anim->isTriggerSet("NextScene"));
}

TEST_F(AnimatorTest, IntAndBoolClipsPlayWhenTheParameterChangesToTheirValue) {
    AnimatorClip& attack = clip("ActionIndex", AnimatorClip::When::Int, 1);
    attack.child = "Model";
    attack.channel = AnimatorClip::Channel::LocalRotation;
    attack.to = {0, 90, 0};
    AnimatorClip& shrink = clip("Score", AnimatorClip::When::Bool, 1);
    shrink.channel = AnimatorClip::Channel::LocalScale;
    shrink.to = {0.5f, 0.5f, 0.5f};
    shrink.ease = Ease::Linear;
    w.frames(1);
    TweenSystem& tweens = *TweenSystem::of(w.world());

    // A change to a value no clip waits for starts nothing.
    anim->setInteger("ActionIndex", -1);
    EXPECT_FALSE(tweens.isTweening(*model));
    anim->setInteger("ActionIndex", 1);
    EXPECT_EQ(anim->getInteger("ActionIndex"), 1);
    w.frames(4);
    // A quarter turn about y brings forward to +x; the tolerance absorbs rounding in the rotation.
    EXPECT_NEAR(glm::distance(model->forward(), glm::vec3(1, 0, 0)), 0, 1e-5f);
    anim->setInteger("ActionIndex", 1); // no change, no replay
    EXPECT_FALSE(tweens.isTweening(*model));

    anim->setBool("Score", true);
    EXPECT_TRUE(anim->getBool("Score"));
    w.frames(2);
    // Two of four frames at linear ease is half way from 1 to 0.5, which is 0.75.
    EXPECT_NEAR(cam->localScale().x, 0.75f, 1e-5f);
    w.frames(2);
    EXPECT_EQ(cam->localScale(), glm::vec3(0.5f));
    // Parameters that were never set read as 0 and false.
    EXPECT_EQ(anim->getInteger("Unset"), 0);
    EXPECT_FALSE(anim->getBool("Unset"));
}

// A looping returning clip goes out and back once per play and ends at rest; a Start clip plays
// by itself when the animator starts, endlessly with loops -1.
TEST_F(AnimatorTest, LoopingClipsRepeatAndStartClipsPlayOnTheirOwn) {
    AnimatorClip& hop = clip("RunAway", AnimatorClip::When::Trigger);
    hop.child = "Model";
    hop.to = {0, 1, 0};
    hop.returning = true;
    hop.loops = 3;
    hop.ease = Ease::Linear;
    AnimatorClip& bob = clip("", AnimatorClip::When::Start);
    bob.channel = AnimatorClip::Channel::LocalScale;
    bob.to = {2, 2, 2};
    bob.returning = true;
    // Keeps the camera tweening for the whole test, so the model's clip has to end without
    // stopping this one.
    bob.loops = -1;
    bob.ease = Ease::Linear;
    w.frames(1); // the animator starts: the bob is under way
    TweenSystem& tweens = *TweenSystem::of(w.world());
    EXPECT_TRUE(tweens.isTweening(*cam));

    anim->setTrigger("RunAway");
    std::vector<float> heights;
    for (int i = 0; i < 13; ++i) {
        w.frames(1);
        heights.push_back(model->localPosition().y);
    }
    // Frames of 0.125 s against 0.5 s each way: up at frames 4, 12, 20; home at 8, 16, 24.
    EXPECT_NEAR(heights[3], 1, 1e-4f);
    EXPECT_NEAR(heights[7], 0, 1e-4f);
    EXPECT_NEAR(heights[11], 1, 1e-4f);
    // 13 and 11 frames make 24, which is three loops of eight frames, so the clip has just come
    // home and finished.
    w.frames(11);
    EXPECT_NEAR(model->localPosition().y, 0, 1e-4f);
    EXPECT_FALSE(tweens.isTweening(*model));
    EXPECT_TRUE(tweens.isTweening(*cam)); // endless
}

TEST_F(AnimatorTest, ClipsAreDesignerComponents) {
    registerPlatformTypes(TypeRegistry::global());
    ASSERT_NE(TypeRegistry::global().find("Animator"), nullptr);
    const TypeInfo* info = TypeRegistry::global().find("AnimatorClip");
    ASSERT_NE(info, nullptr);
    const FieldInfo* ease = info->field("ease");
    ASSERT_NE(ease, nullptr);
    // The field must offer the same names as easeNames, so a newly added ease has to appear in
    // both.
    EXPECT_EQ(ease->type.enumNames, easeNames());
    for (const char* name :
         {"parameter", "when", "value", "child", "channel", "to", "duration", "returning", "loops"})
        EXPECT_NE(info->field(name), nullptr) << name;
}

} // namespace
