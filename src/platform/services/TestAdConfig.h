#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// How the built-in test network behaves: how often a load fills, how long it takes, and the faults
// it injects, each a probability per load or per show. Written on the command line as
// "fill=0.7,latency=0.5,display-fail=0.1".
struct TestAdConfig {
    float fill = 1;                  // a load succeeds
    float latency = 0.5f;            // seconds of real time a load (and the initialisation) takes
    float displayFail = 0;           // a show fails to display
    float noClose = 0;               // the hidden event never comes after the close
    float noReward = 0;              // a rewarded show that runs to its end pays nothing
    float lateReward = 0;            // the reward comes after the hidden event
    float doubleReward = 0;          // the reward comes twice
    float interstitialCountdown = 3; // seconds before the close control shows
    float rewardedCountdown = 5;     // seconds to watch for the reward

    // Sets the keys named in `text` over this config; false with a message naming the bad part.
    bool apply(std::string_view text, std::string& error);
    static std::string keys(); // "fill, latency, ..." for help texts
};

} // namespace bramble
