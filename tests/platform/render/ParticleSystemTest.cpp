/*
 * Steps particle systems through time without drawing them and counts the living particles. A
 * one-off burst is started by play(), a looping stream by playOnAwake, and each has to report
 * correctly when it stops playing and when its last particle is gone.
 */
#include "platform/render/ParticleSystem.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(ParticleSystem, BurstLivesItsLifetimeThenTheSystemIsDone) {
    testing::HeadlessWorld w;
    auto* ps = w.object("Hit")->addComponent<ParticleSystem>();
    ps->burstCount = 20;
    ps->startLifetime = 0.5f;
    ps->duration = 0.1f;
    ps->spreadAngle = 20;
    w.frames(1);
    ps->play();
    EXPECT_EQ(ps->particleCount(), 20);
    // Past the duration of 0.1 s but short of the 0.5 s lifetime, so emission has ended while all
    // 20 live on.
    w.run(0.2);
    EXPECT_FALSE(ps->isPlaying());
    ASSERT_EQ(ps->particleCount(), 20);
    for (auto& p : ps->particles())
        EXPECT_GT(p.position.z, 0.2f); // thrown along +Z within the cone
    // Now 0.55 s in total, just over the lifetime.
    w.run(0.35);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST(ParticleSystem, LoopingEmitsUntilStoppedAndRespectsTheCap) {
    testing::HeadlessWorld w;
    auto* ps = w.object("Coins")->addComponent<ParticleSystem>();
    ps->burstCount = 0;
    ps->rateOverTime = 60;
    ps->looping = true;
    ps->startLifetime = 10;
    ps->maxParticles = 50;
    ps->playOnAwake = true;
    w.run(0.5);
    // 60 per second for 0.5 s makes 30.
    EXPECT_NEAR(ps->particleCount(), 30, 2);
    w.run(1.0);
    // 1.5 s would emit 90, and none has died with a lifetime of 10 s, so only the cap explains 50.
    EXPECT_EQ(ps->particleCount(), 50);
    ps->stop();
    EXPECT_TRUE(ps->isAlive()); // the living ones finish
    // With true the living particles are removed as well.
    ps->stop(true);
    EXPECT_FALSE(ps->isAlive());
}

} // namespace
} // namespace bramble
