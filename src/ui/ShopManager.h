#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// The shop screen, on the interface's object. A stand-in until the shop is built: it offers the
// operations the interface already calls, and they do nothing yet.
class ShopManager : public Component {
    BRAMBLE_COMPONENT(ShopManager)

  public:
    int randomCost = 500;

    static void declareSettings(Settings<ShopManager>& s) { s.add("randomCost", &ShopManager::randomCost); }

    // Refreshes the pick-for-cash button from the current cash.
    void BuyButtonUpdate() {}
    // Opens the shop.
    void ActivateShop() {}
    // Refreshes the slots from the unlocked lists.
    void GetData() {}
    // A random pick in the open tab; `free` skips the payment (a rewarded advertisement paid).
    void RandomSelect(bool /*free*/) {}
};

} // namespace bramble
