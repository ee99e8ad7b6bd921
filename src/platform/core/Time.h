#pragma once
#include <chrono>
#include <cstdint>
#include <memory>

namespace bramble {

// Where frame deltas come from: the wall clock in a window, a fixed step in tests and headless runs.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double nextFrameDelta() = 0; // real seconds since the previous frame
    // The app was away (in the background): the time until the next frame must not count.
    virtual void resync() {}
};

class SimulatedClock final : public Clock {
  public:
    explicit SimulatedClock(double delta = 1.0 / 60.0) : delta_(delta) {}
    double nextFrameDelta() override { return delta_; }
    void setDelta(double d) { delta_ = d; }

  private:
    double delta_;
};

class RealClock final : public Clock {
  public:
    double nextFrameDelta() override;
    void resync() override { started_ = false; }

  private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

// The world's time. Game time is real time times the time scale; physics steps are fixed steps of
// game time, as many per frame as the scaled time needs.
class Time {
  public:
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float deltaTime() const { return deltaTime_; }         // game seconds of this frame
    float unscaledDeltaTime() const { return realDelta_; } // real seconds of this frame
    double time() const { return gameTime_; }              // game seconds since the world began
    double realTime() const { return realTime_; }
    float fixedDeltaTime() const { return fixedDelta_; }
    void setFixedDeltaTime(float d) { fixedDelta_ = d < 0 ? 0 : d; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    uint64_t frameCount() const { return frameCount_; }
    // Longest game delta a single frame may take, so that a stall doesn't explode the physics.
    float maximumDeltaTime = 1.0f / 3.0f;

    // Called by the world at the start of each frame; returns how many physics steps are due.
    int advance(double realDelta);

  private:
    float timeScale_ = 1;
    float deltaTime_ = 0;
    float realDelta_ = 0;
    double gameTime_ = 0;
    double realTime_ = 0;
    float fixedDelta_ = 0.02f;
    double fixedAccumulator_ = 0;
    int targetFrameRate_ = -1;
    uint64_t frameCount_ = 0;
};

} // namespace bramble
