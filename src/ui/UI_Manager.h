#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"
#include "platform/tween/Tween.h"
#include "ui/BonusPlaneScriptableObject.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace bramble {

class Animator;
class Button;
class CoinFlight;
class FadeGroup;
class GameSession;
class Image;
class ShopManager;
class TextLabel;
class TweenSystem;

// The level scene's interface: the cash counter, the start screen (level tab and shop button), the
// level end (banner, earned cash, bonus progress step, score board, continue) and the bonus offer.
// Registers itself in GameSession::uiManager at start; everything else reaches it from there.
// Positions (defaultShopIconPos, defaultLevelTabPos) are canvas units from the bottom-left corner.
class UI_Manager : public Component {
    BRAMBLE_COMPONENT(UI_Manager)

  public:
    Handle<ShopManager> shopMng;   // on the same object, looked up at creation
    Handle<CoinFlight> coinFlight; // on the same object, looked up at start; may be none
    Handle<FadeGroup> coinsCanv;
    Handle<FadeGroup> scoreBoardCanv;
    Handle<FadeGroup> roundCoinsCanv;
    Handle<FadeGroup> levelClearedCanv;
    Handle<FadeGroup> levelStartCanv;
    Handle<FadeGroup> bonusProgrCanv;
    Handle<Button> tapToContinueBtn;
    Handle<Button> shopButton;
    Handle<TextLabel> cashText;
    Handle<TextLabel> addedCashText;
    Handle<SceneObject> coinFX;
    Handle<SceneObject> progressBar; // the level tab
    Handle<Image> progressIcon;
    Handle<Image> progressTint; // fill amount = bonus progress still missing
    Handle<TextLabel> levelClearedTxt;
    Handle<TextLabel> levelNumber;
    Handle<FadeGroup> ADCanvas;
    Handle<Image> bonusPlantImg;
    std::vector<AssetRef<BonusPlaneScriptableObject>> FoliageBonusSO; // in the order they are awarded
    AssetRef<BonusPlaneScriptableObject> chosenBonusFoliage;
    Handle<GameSession> gameSession;
    Handle<Animator> camAnim; // on the main camera's object
    int addedCash = 0;
    int newCash = 0; // the value the counter shows
    bool isCounting = false;
    glm::vec2 defaultShopIconPos{0};
    glm::vec2 defaultLevelTabPos{0};
    bool bonusFinished = false;

    static void declareSettings(Settings<UI_Manager>& s);

    // Cash: adds to the total at once and counts the counter to it over `time` seconds.
    void UpdateCash(int cash, float time, bool hideCoinsAfterUpdate);
    // A coin box's reward, as UpdateCash(cash, 0.5, true) but seen: the total changes at once, coins
    // fly from the box to the counter, and the counter counts a share in as each lands, then fades
    // out. Without a flight (no coins, no camera) it is that UpdateCash.
    void PayFromBox(int cash, glm::vec3 boxPosition);
    void GiveCash();

    // Start screen.
    void ShowStartButtons();
    void HideStartButtons(bool hideCoins);

    // Level end: the whole sequence from the win to the next level, for the stage controller to
    // start on its own object tied to the interface (it goes on while the interface hides for an
    // interstitial).
    Routine LevelClearUI();
    void GoToScoreboard(float time);
    void GoShopping();

    // Bonus plants.
    void GetBonusProgress();
    // Opens the offer of the complete plant: watch the rewarded advertisement for it, or decline.
    void ShowBonusOffer();
    bool bonusOfferOpen() const;

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void StopCounting(bool hideCoinsAfterUpdate);
    void countToTotal(float time, bool hideCoinsAfterUpdate);
    Routine CountCoinsIn(std::vector<float> landings, int from, int to);
    // The sequences the level end starts, each run by the interface itself.
    Routine BonusProgressStep();
    Routine RoundEndCash(int cash);
    void Nullify();
    Routine ScoreBoardIn(float time);
    void ActivateScoreBoard();
    Routine ScoreBoardOut();
    void Disable();
    // What the continue control leads to: an interstitial, or the interface's fade-out.
    Routine Continue();
    bool interstitialReady() const;
    Routine BonusOffer();
    Handle<Button> offerControl(const char* action) const;

    TweenSystem* tweens() const;
    GameSession* session() const;
    int levelsPlayed() const;
    void setTrigger(const char* name);
    void findCameraAnimator();
    // Fades of the cash counter that only change how it looks: a new one (or an UpdateCash) replaces
    // the one running, so an old fade-out can't hide a count that has just begun.
    void fadeCoins(float to, float duration);
    void stopCoinsFade();
    void pop(SceneObject& obj, glm::vec3 base, float duration, bool restore);

    TweenId coinsFade_;
    TweenId tabSlide_, shopSlide_;
    TweenId iconPunch_;
    bool coinsLanding_ = false; // the count follows flying coins: no rattle of its own
};

} // namespace bramble
