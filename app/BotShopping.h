#pragma once
#include "BotTouch.h"

#include <functional>
#include <string>

namespace bramble {

class World;

// With --bot-shops, at the start of a level after a win: opens the shop, takes the free pick of a
// rewarded advertisement when one is ready (else buys a pick), puts it to use and closes it.
class BotShopping {
  public:
    using Say = std::function<void(const std::string&)>;
    BotShopping(World& world, const BotTouch& touch, Say note)
        : world_(world), touch_(touch), note_(std::move(note)) {}
    void visit(double now) { step_ = Step::Open, since_ = now; } // the next level's start
    void skip() { step_ = Step::Idle; }
    // True while it is busy in the shop (the level waits). `nextTapAt` is when the bot may tap
    // again; `lastCardAt` the real time an advertisement's card was last up.
    bool step(double now, double lastCardAt, double& nextTapAt);

  private:
    enum class Step { Idle, Open, Pick, AdPick, Roll, Close };
    World& world_;
    const BotTouch& touch_;
    Say note_;
    Step step_ = Step::Idle;
    double since_ = 0;         // when the current step began
    bool adPickTried_ = false; // this visit
    bool adPickPaid_ = false;  // the roll running is the advertisement's
    int itemsAtAdPick_ = 0;    // items left to win when the ad pick was tapped
    double adAskedAt_ = 0;     // real time the ad pick was tapped
};

} // namespace bramble
