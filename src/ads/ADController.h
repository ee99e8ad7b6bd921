#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <string>
#include <string_view>

namespace bramble {

class AdNetwork;
struct AdEvent;
class GameSession;

// The game's client of the ad network: sets it up at start, keeps one interstitial and one rewarded
// advertisement loaded (reloading after failures with a growing delay), shows the banner, shows the
// interstitial at a level end and moves on to the next level when it closes, shows the rewarded
// advertisement on request and grants its reward: the bonus plant while the bonus offer is open,
// otherwise a free pick in the shop. Lives in the boot scene and survives every load.
class ADController : public Component {
    BRAMBLE_COMPONENT(ADController)

  public:
    static inline Handle<ADController> Instance;
    // Tests give another key here before the controller is created; empty: the build's key.
    static inline std::string keyOverride;

    Handle<GameSession> gameSession;
    float cooldownTimer = 0; // real seconds before the next interstitial may run
    bool bannerCreated = false;
    std::string LevelEndAD = "LevelEndAD";
    std::string BannerAD = "BannerAD";
    std::string BonusAD = "BonusAD";
    int LevelEndADRetry = 0; // consecutive failed loads
    int ReviveADRetry = 0;

    static void declareSettings(Settings<ADController>& s) {
        s.add("LevelEndAD", &ADController::LevelEndAD)
            .add("BannerAD", &ADController::BannerAD)
            .add("BonusAD", &ADController::BonusAD);
    }

    void ShowInterstitial();
    // Shows the rewarded advertisement if the network has one ready.
    void ShowRewardedAD();
    void CreateBanner();
    void SetADCheck();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    // Whether the network has this unit ready (never, without a network or with ads off).
    bool isReady(std::string_view unit) const;
    static bool unitReady(World& world, std::string_view unit);
    bool adsOff() const { return adsOff_; }
    // The delay before the next load after `failures` failed ones in a row.
    static float retryDelay(int failures);

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void LoadInterstitial();
    void LoadRewardedAd();
    Routine RewardedAdLoader();
    Routine DelayedNextScene();
    Routine WatchInterstitial();

    void OnInterstitialLoadFailed();
    void OnInterstitialDisplayFailed();
    void OnInterstitialHidden();
    void OnRewardedLoadFailed();
    void OnRewardedDisplayFailed();
    void OnRewardReceived();
    void InterstitialClosed();
    void GrantBonusPlant();
    void report(const char* name, const char* type, bool ready);
    // Game music and effects are silent while an advertisement covers the screen.
    void holdSoundForAds();

    AdNetwork* network() const;
    GameSession* session() const;

    bool adsOff_ = false;
    // Shown at a level end, its end moves the game on; watched until then.
    RoutineHandle watchInterstitial_;
    bool waitingForInterstitial() const;
    bool rewardOwed_ = false; // a rewarded show was asked for and has not paid yet
};

} // namespace bramble
