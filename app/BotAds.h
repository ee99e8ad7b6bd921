#pragma once
#include "BotTouch.h"

#include <functional>
#include <string>

namespace bramble {

class World;

// The bot's part in the advertisements and the bonus offer: it closes a card once its close control
// shows, and watches the offer's advertisement for the plant. Paced in real time, since game time
// may stand still behind them.
class BotAds {
  public:
    using Say = std::function<void(const std::string&)>;
    // `note` hears what the ads did (the level's report line), `shot` is asked for pictures.
    BotAds(World& world, const BotTouch& touch, Say note, Say shot)
        : world_(world), touch_(touch), note_(std::move(note)), shot_(std::move(shot)) {}
    // True when a card or the offer took this frame. `shotName` names the level's pictures.
    bool handle(const std::string& shotName);
    double lastCardAt() const { return lastCardAt_; } // real time a card was last up

  private:
    World& world_;
    const BotTouch& touch_;
    Say note_, shot_;
    double nextAdTapAt_ = 0;
    double lastCardAt_ = 0;
    bool offerWatchTried_ = false;
    bool offerShot_ = false;
    int tombAtOffer_ = 0;
    double offerQuietSince_ = -1;
    bool cardWasShown_ = false;
};

} // namespace bramble
