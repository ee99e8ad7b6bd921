#pragma once
#include "CommandLine.h"

namespace bramble {

// --navtrace SCENE: plays the scene's first stage headless on simulated time, without a profile,
// and prints where each walker stands at the tap that starts it and every kSampleEvery seconds
// after, one JSON line each ("navtrace {...}").
// The same lines come from the desktop and from the page (?navtrace=SCENE), so the two builds'
// navigation can be compared (tests/web/nav.mjs). Exit code 1 when the scene can't be traced.
class NavTrace {
  public:
    static constexpr int kSamples = 10;
    static constexpr double kSampleEvery = 0.5; // seconds of game time after the first tap

    explicit NavTrace(const CommandLine& cmd) : cmd_(cmd) {}
    int run();

  private:
    const CommandLine& cmd_;
};

} // namespace bramble
