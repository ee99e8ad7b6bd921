#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiRect.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace bramble {

// Coins that fly from a point of the world on screen to the cash counter: each bursts out a little
// from the point, waits its turn and then drops into the counter's coin. Only the look; whoever
// launches them counts the cash in at the landing times it is given. Lives on the interface's canvas
// object, which the coins are drawn under.
class CoinFlight : public Component {
    BRAMBLE_COMPONENT(CoinFlight)
  public:
    Handle<UiRect> target; // the counter's coin
    std::string picture = "coin";
    float coinSize = 88; // canvas units
    int cashPerCoin = 5; // one coin for this much cash
    int maxCoins = 10;
    float burstRadius = 120; // how far the coins scatter from the point before they fly
    float burstSeconds = 0.25f;
    float staggerSeconds = 0.06f; // between one coin setting off and the next
    float flightSeconds = 0.45f;

    static void declareSettings(Settings<CoinFlight>& s) {
        s.add("target", &CoinFlight::target)
            .add("picture", &CoinFlight::picture)
            .add("coinSize", &CoinFlight::coinSize, SettingRange::above(0))
            .add("cashPerCoin", &CoinFlight::cashPerCoin, SettingRange::atLeast(1))
            .add("maxCoins", &CoinFlight::maxCoins, SettingRange::between(1, 100))
            .add("burstRadius", &CoinFlight::burstRadius, SettingRange::atLeast(0))
            .add("burstSeconds", &CoinFlight::burstSeconds, SettingRange::atLeast(0))
            .add("staggerSeconds", &CoinFlight::staggerSeconds, SettingRange::atLeast(0))
            .add("flightSeconds", &CoinFlight::flightSeconds, SettingRange::above(0));
    }

    // Sends the coins for `cash` from `worldPoint`. Returns when each lands, in game seconds from now
    // and in order; empty when none can fly (no camera or tweens, the point behind the camera, no
    // target).
    std::vector<float> launch(glm::vec3 worldPoint, int cash);
    int coinsFor(int cash) const;
    // The point on the canvas, in canvas units from its bottom-left corner, where the world point is seen.
    bool canvasPoint(glm::vec3 worldPoint, glm::vec2& out) const;
};

} // namespace bramble
