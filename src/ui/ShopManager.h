#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"

#include <string>
#include <vector>

namespace bramble {

class Button;
class FadeGroup;
class GameSession;
class RewardCard;
class ShopSlot;
class TextLabel;
class TweenSystem;
class UI_Manager;

// The shop screen, on the interface's object: three tabs of cosmetics (0 vine styles, 1 flowers,
// 2 tomb trees) whose locked items are bought by a random pick, paid with cash or with a rewarded
// advertisement, and put to use one per tab. Buying and using save the progress at once.
class ShopManager : public Component {
    BRAMBLE_COMPONENT(ShopManager)

  public:
    std::vector<Handle<ShopSlot>> slotsLeaves; // tab 0, in item ID order
    std::vector<Handle<ShopSlot>> slotFlowers; // tab 1
    std::vector<Handle<ShopSlot>> slotTrees;   // tab 2
    Handle<FadeGroup> itemCanv;                // tabs and slots
    Handle<FadeGroup> buttonCanv;              // the use control
    Handle<SceneObject> use;
    Handle<SceneObject> buy; // the direct purchase group; nothing opens it
    Handle<TextLabel> costText;
    Handle<SceneObject> priceTint;
    Handle<Button> buyButton;
    Handle<SceneObject> inputBlocker; // covers the shop during a pick
    std::vector<Handle<Button>> tabs;
    std::vector<Handle<SceneObject>> tabItems;
    Handle<SceneObject> padBorder; // only its place among its siblings counts
    Handle<Button> currentTab;
    int randomCost = 500;
    Handle<Button> getRandomCash;
    Handle<SceneObject> randomCashTint;
    Handle<Button> getRandomAD;
    Handle<SceneObject> randomADTint;
    int shopTypeID = 0;
    float defaultTabHeight = 0;
    Handle<ShopSlot> selectedItem;
    Handle<GameSession> gameSession;
    Handle<RewardCard> rewardCard; // confirms what a pick or a bonus plant unlocked
    Handle<TextLabel> pickHint;    // says why a tab has no pick buttons

    static void declareSettings(Settings<ShopManager>& s);

    void ActivateShop();
    void DeactivateShop();
    void SelectTab(int id);
    void SelectItem(ShopSlot& slot);
    // Marks the slots of unlocked items as purchased.
    void GetData();
    // Switches the pick-for-cash button by whether the cash reaches randomCost.
    void BuyButtonUpdate();
    // A random pick among the open tab's locked items; `free` skips the payment (the ad's reward).
    void RandomSelect(bool free);
    void RandomSelectAD();
    void RandomBuy(ShopSlot& shopItem);
    void Use();
    // Pays the selected slot's own price; nothing in the shop's flow offers it.
    void Buy();
    // Tells the player that item `id` of tab `tab` is now theirs: its name and picture (or
    // `pictureName`, when given) on the reward card, saying "now in use" when it is the tab's active item.
    void ConfirmUnlocked(int tab, int id, const std::string& pictureName = "");
    // What the player calls an item: its slot's name, or the tab's kind of item.
    std::string itemName(int tab, int id);

    // The slots a pick in tab `id` can buy, in list order: locked and not bonus items. The pick
    // buttons show exactly while the open tab has one, so a pick never takes cash or an ad for nothing.
    std::vector<Handle<ShopSlot>> pickCandidates(int id);

    bool rolling() const { return rolling_; }
    // The price taken for the roll under way, whose item isn't bought yet: a save meanwhile (a pause)
    // stores the cash as before the pick, so a kill can't keep the payment without the item.
    int unboughtPrice() const { return unboughtPrice_; }
    // The slot IDs the last roll lit, in order (the bought one last).
    const std::vector<int>& rollHistory() const { return rollHistory_; }
    // Whether the rewarded advertisement for a free pick can be shown now.
    bool rewardedReady() const;

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    static constexpr int kTabs = 3; // vine styles, flowers, tomb trees
    Routine ADReadyCheck();
    Routine PickForAd();
    Routine SelectSequence(bool isFree);
    Routine RollAndBuy(bool isFree);
    Routine PopAndHideUse();
    Routine HideWhenFaded(TweenId fadeOut);
    void DeselectAll();
    void UncheckAll(bool everything);
    void ShowUse();
    void HideUse();
    void updatePickButtons();
    void SwitchToBuy(ShopSlot& item);
    void TurnOffUse(glm::vec3 scale);
    void DisableCanvases();

    std::vector<Handle<ShopSlot>>* tabSlots(int id);
    ShopSlot* slotAt(int tab, int id);
    // A tab's side of the game state: its unlocked list, its active ID, its catalogue's size.
    struct TabProgress {
        std::vector<int>* unlocked = nullptr;
        int* active = nullptr;
        size_t catalogue = 0;
    };
    TabProgress progressOf(int id) const;
    void fitUnlockedLists();
    void reportStoredProgressThatDoesNotFit();
    void saveGame();
    void fade(const Handle<FadeGroup>& group, float to, float duration, TweenId& id, bool hideAtEnd);
    GameSession* session() const;
    UI_Manager* ui() const;
    TweenSystem* tweens() const;

    bool rolling_ = false;
    int rollTab_ = 0; // the tab the running roll draws from and buys in
    int unboughtPrice_ = 0;
    std::vector<bool> waitingPicks_; // free or not, asked for during a roll
    std::vector<int> rollHistory_;
    TweenId itemFade_, buttonFade_;
};

} // namespace bramble
