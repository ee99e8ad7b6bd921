#pragma once
#include "ads/AdShow.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AdNetwork.h"

#include <optional>
#include <string>
#include <string_view>

namespace bramble {

class GameSession;

// The game's client of the ad network: sets it up at start, keeps one interstitial and one rewarded
// advertisement loaded (reloading after failures with a growing delay), shows the banner, and shows
// an advertisement to whoever asks: `co_await ads.show(unit)` says how it ended, and the asker (the
// level end, the bonus offer, the shop) does what follows. Lives in the boot scene and survives
// every load.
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

    // Shows the unit (LevelEndAD or BonusAD) if the network has it ready, with its reports. One show
    // at a time: a request while another is on screen fails at once.
    AdShow show(std::string_view unit);
    void CreateBanner();
    void SetADCheck();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    // Whether the network has this unit ready (never, without a network or with ads off).
    bool isReady(std::string_view unit) const;
    bool adsOff() const { return adsOff_; }
    // The delay before the next load after `failures` failed ones in a row.
    static float retryDelay(int failures);

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    friend class AdShow;
    // The show under way: who waits for it, and whether its close has come.
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        RoutineWaker waiter;
        bool closed = false;
    };

    bool ShowInterstitial();
    bool ShowRewardedAD();
    void LoadInterstitial();
    void LoadRewardedAd();
    Routine RewardedAdLoader();
    Routine WatchShow();
    void finishShow(AdShowResult result);
    bool showing(AdFormat format) const { return showing_ && showing_->format == format; }

    void OnInterstitialLoadFailed();
    void OnInterstitialDisplayFailed();
    void OnInterstitialHidden();
    void OnRewardedLoadFailed();
    void OnRewardedDisplayFailed();
    void OnRewardedHidden();
    void OnRewardReceived();
    void report(const char* name, const char* type, bool ready);
    // Game music and effects are silent while an advertisement covers the screen.
    void holdSoundForAds();

    AdNetwork* network() const;
    GameSession* session() const;

    bool adsOff_ = false;
    std::optional<Showing> showing_;
    RoutineHandle watchShow_;
};

} // namespace bramble
