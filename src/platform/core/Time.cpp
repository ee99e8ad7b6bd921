#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace bramble {

double RealClock::nextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    double d = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return d;
}

int Time::advance(double realDelta) {
    ++frameCount_;
    realDelta_ = float(realDelta);
    realTime_ += realDelta;
    double game = std::min(realDelta * timeScale_, double(maximumDeltaTime));
    deltaTime_ = float(game);
    gameTime_ += game;
    if (fixedDelta_ <= 0 || timeScale_ <= 0) return 0;
    fixedAccumulator_ += game;
    // A tiny tolerance keeps 0.02 s steps from slipping a frame through rounding.
    int steps = int(std::floor(fixedAccumulator_ / fixedDelta_ + 1e-6));
    constexpr int kMaxSteps = 16;
    if (steps > kMaxSteps) {
        // Past the cap the rest is dropped: carrying it would fast-forward physics for frames to come.
        fixedAccumulator_ = std::fmod(fixedAccumulator_, double(fixedDelta_));
        return kMaxSteps;
    }
    fixedAccumulator_ = std::max(0.0, fixedAccumulator_ - steps * double(fixedDelta_));
    return steps;
}

} // namespace bramble
