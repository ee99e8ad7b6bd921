/*
 * Runs a timed series of taps on a scene that holds a SpawnManyObjects and measures how long its
 * points take to die away. After attach sets the start time, beforeFrame sends the taps that fall
 * due, and afterFrame tracks the peak count, asks for one picture and prints the result. Both
 * share the tap counter, so nothing is pictured or printed until the last tap is out.
 */
#include "BenchTapper.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "shooting/SpawnManyObjects.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace bramble {

namespace {
// Screen fractions over the bench's ground, from the near floor to the blocks and steps.
constexpr std::array<glm::vec2, 10> kPattern{{{0.5f, 0.3f},
                                              {0.2f, 0.25f},
                                              {0.8f, 0.25f},
                                              {0.35f, 0.45f},
                                              {0.65f, 0.45f},
                                              {0.15f, 0.5f},
                                              {0.85f, 0.5f},
                                              {0.5f, 0.6f},
                                              {0.3f, 0.15f},
                                              {0.7f, 0.15f}}};
} // namespace

SpawnManyObjects* BenchTapper::bench() const {
    return world_ ? world_->findComponent<SpawnManyObjects>() : nullptr;
}

bool BenchTapper::attach(World& world) {
    *this = BenchTapper{};
    world_ = &world;
    // Tap n is due n * kTapEvery after start_, so the last of the 40 falls 7.8 s after it.
    start_ = world.time().time() + 0.5;
    return bench() != nullptr;
}

void BenchTapper::beforeFrame(const std::function<void(glm::vec2)>& tap) {
    if (!world_ || taps_ >= kTaps) return;
    // One call sends at most one tap, so taps that fall behind in a slow frame catch up one per
    // frame.
    if (world_->time().time() < start_ + taps_ * kTapEvery) return;
    glm::vec2 screen = world_->system<Input>()->screenSize();
    tap(kPattern[size_t(taps_) % kPattern.size()] * screen);
    ++taps_;
}

void BenchTapper::afterFrame(const std::function<void(const std::string&)>& shot) {
    SpawnManyObjects* b = bench();
    if (!b || done_) return;
    peak_ = std::max(peak_, b->currentCountOfPoints);
    // Counted from the moment the last tap was due, not from when it was sent.
    double sinceLast = world_->time().time() - (start_ + (kTaps - 1) * kTapEvery);
    if (taps_ < kTaps) return;
    if (!pictured_ && sinceLast > 1.2) {
        pictured_ = true;
        shot("VineBench-vines");
    }
    // Requiring the picture first keeps a count that is 0 early on from ending the run.
    if (b->currentCountOfPoints == 0 && pictured_) {
        done_ = true;
        std::printf("VineBench: %d taps, at most %d vine points alive, back to 0 %.1f s after the last tap\n",
                    taps_, peak_, sinceLast);
        std::fflush(stdout);
    }
}

} // namespace bramble
