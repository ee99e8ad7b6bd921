#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

#include <glm/glm.hpp>
#include <string>

namespace bramble {

// One item of the shop: its frame pulses while selected, a tint covers it while locked, a check
// mark shows the item in use. Its button (on the same object) selects it through the shop above it.
class ShopSlot : public Component {
    BRAMBLE_COMPONENT(ShopSlot)

  public:
    int cost = 0; // direct purchase price
    Handle<Image> border;
    Handle<SceneObject> tint;
    Handle<SceneObject> check;
    bool isSelected = false;
    bool isUsed = false;
    bool isPurchased = false;
    bool isBonus = false; // won only through the bonus offer: never picked, hidden while locked
    int slotID = 0;       // the item ID: index in its tab and in the tab's unlocked list
    glm::vec3 baseBorderScale{1};
    std::string itemName;       // what the player calls the item ("Cherry tree")
    Handle<TextLabel> nameText; // shows itemName
    Handle<Image> picture;      // the item's picture

    static void declareSettings(Settings<ShopSlot>& s) {
        s.add("cost", &ShopSlot::cost)
            .add("border", &ShopSlot::border)
            .add("tint", &ShopSlot::tint)
            .add("check", &ShopSlot::check)
            .add("isBonus", &ShopSlot::isBonus)
            .add("slotID", &ShopSlot::slotID)
            .add("itemName", &ShopSlot::itemName)
            .add("nameText", &ShopSlot::nameText)
            .add("picture", &ShopSlot::picture);
    }

    void Select();
    void RandomSelect(); // the roll's highlight
    void Deselect();
    void Purchase();
    void Check();
    void Uncheck();

  protected:
    void onCreate() override;
    void onEnable() override;

  private:
    SceneObject* borderObject() const;
};

} // namespace bramble
