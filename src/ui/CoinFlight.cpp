/*
 * Turns an amount of cash into a burst of coin images and animates each from a world point to the
 * counter. The world point is first projected into canvas units, then each coin gets a sequence of
 * burst, wait and flight that ends by destroying it, with separate tweens for its scale. The
 * landing times returned are summed from the same durations the tweens use, so the two must change
 * together.
 */
#include "ui/CoinFlight.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTweens.h"

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {
constexpr float kGoldenAngle = 2.39996f; // spreads the burst evenly however many coins there are
constexpr float kLandedScale = 0.6f;     // a coin shrinks into the counter's smaller coin
} // namespace

// With 5 cash per coin and at most 10 coins, 3 cash gives 1 coin, 23 gives 4 and 80 gives 10. The
// inner max calls keep the divisor and the upper bound at 1 or more.
int CoinFlight::coinsFor(int cash) const {
    if (cash <= 0) return 0;
    return std::clamp(cash / std::max(cashPerCoin, 1), 1, std::max(maxCoins, 1));
}

// Leaves `out` untouched when it returns false, so callers must check the result first.
bool CoinFlight::canvasPoint(glm::vec3 worldPoint, glm::vec2& out) const {
    const Camera* cam = Camera::main(world());
    const Canvas* canvas = nullptr;
    uiPlacementOf(object(), &canvas);
    if (!cam || !canvas) return false;
    glm::vec3 screen = cam->worldToScreenPoint(worldPoint);
    if (screen.z <= 0) return false; // behind the camera (which looks down +Z)
    out = glm::vec2(screen) / canvas->scaleFactor(cam->screenSize());
    return true;
}

std::vector<float> CoinFlight::launch(glm::vec3 worldPoint, int cash) {
    TweenSystem* tweens = TweenSystem::of(world());
    const UiRect* to = target.get();
    glm::vec2 from;
    int coins = coinsFor(cash);
    // `from` has no value until canvasPoint succeeds, so this test must come before any use of it.
    if (!tweens || !to || coins == 0 || !canvasPoint(worldPoint, from)) return {};
    glm::vec2 end = to->canvasRect().center();

    std::vector<float> landings;
    for (int i = 0; i < coins; ++i) {
        SceneObject* coin = world().createObject("FlyingCoin", &object());
        auto* rect = coin->addComponent<UiRect>();
        // Both anchors at the parent's lower-left corner make anchoredPosition count from there,
        // the same origin canvasPoint uses.
        rect->anchorMin = rect->anchorMax = glm::vec2(0);
        rect->size = glm::vec2(coinSize);
        rect->anchoredPosition = from;
        rect->setScale(glm::vec2(0.3f));
        auto* image = coin->addComponent<Image>();
        image->picture = picture;
        image->preserveAspect = true;
        image->raycastTarget = false;

        // Out of the box in a ring, each a little further round and out than the last.
        float angle = kGoldenAngle * float(i);
        // Reach cycles through 0.55, 0.775 and 1 times the radius: 66, 93 and 120 units for a
        // radius of 120.
        float reach = burstRadius * (0.55f + 0.45f * float(i % 3) / 2.0f);
        glm::vec2 burst = from + reach * glm::vec2(std::cos(angle), std::sin(angle));
        float wait = staggerSeconds * float(i);
        // Growth ends at burstSeconds, no later than the shrink below begins, so the two scale
        // tweens don't compete.
        tweenScale(*tweens, *rect, glm::vec2(1), burstSeconds).setEase(Ease::OutBack);
        Sequence& seq = tweens->sequence(*rect);
        seq.append(tweenAnchoredPosition(*tweens, *rect, burst, burstSeconds).setEase(Ease::OutQuad));
        if (wait > 0) seq.appendInterval(wait);
        seq.append(tweenAnchoredPosition(*tweens, *rect, end, flightSeconds).setEase(Ease::InQuad));
        // Holds a handle, since the coin may already be gone when the callback runs.
        seq.appendCallback([c = coin->handle()] {
            if (SceneObject* o = c.get()) o->destroy();
        });
        seq.play();
        // The shrink into the counter rides along with the flight, on its own tween.
        tweenScale(*tweens, *rect, glm::vec2(kLandedScale), flightSeconds)
            .setEase(Ease::InQuad)
            .setDelay(burstSeconds + wait);
        // With the default timings the third coin lands at 0.25 + 0.12 + 0.45 = 0.82 s. The wait
        // grows with i, which keeps the list in order.
        landings.push_back(burstSeconds + wait + flightSeconds);
    }
    return landings;
}

} // namespace bramble
