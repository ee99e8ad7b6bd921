#pragma once
#include "platform/core/Random.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/TestAdConfig.h"

#include <map>
#include <optional>
#include <string>

namespace bramble {

// The network of desktop and headless runs: no servers, every advertisement is a card that the game
// draws itself (platform/ui/TestAdCards). Loads take `latency` seconds of real time and fill with
// the configured chance; shows run a countdown, then offer a close control; faults are drawn per
// load and per show from the config, on the network's own seeded numbers, so a run repeats.
class TestAdNetwork final : public AdNetwork {
  public:
    // The banner strip the cards draw at the bottom centre, and its gap to the edge (canvas units).
    static constexpr float kBannerHeight = 130;
    static constexpr float kBannerMargin = 10;

    explicit TestAdNetwork(TestAdConfig config = {}, uint64_t seed = 1);

    void setSdkKey(std::string key) override { key_ = std::move(key); }
    void initialize() override;
    void loadInterstitial(std::string_view unit) override { load(unit, AdFormat::Interstitial); }
    void showInterstitial(std::string_view unit) override { show(unit, AdFormat::Interstitial); }
    void loadRewarded(std::string_view unit) override { load(unit, AdFormat::Rewarded); }
    void showRewarded(std::string_view unit) override { show(unit, AdFormat::Rewarded); }
    bool isReady(std::string_view unit) const override;
    bool showingFullScreen() const override { return show_.has_value(); }
    void createBanner(std::string_view unit, BannerPosition position) override;
    void showBanner(std::string_view unit) override;
    float bannerHeight() const override { return bannerShown_ ? kBannerHeight + kBannerMargin : 0; }
    void update(double realTime) override;

    // What the cards draw.
    struct Card {
        AdFormat format;
        std::string unit;
        float secondsLeft; // of the countdown
        bool closeShown;
    };
    std::optional<Card> card() const;
    void close(); // the card's close control; nothing while it isn't shown
    bool bannerShown() const { return bannerShown_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }

    // What happened so far, for reports and tests.
    struct Stats {
        int loadsStarted = 0, loadsFilled = 0, loadsFailed = 0;
        int shows = 0, displayFailures = 0;
        int rewardedShowsPaid = 0; // ran to the end and paid (once, twice or late)
        int rewardEvents = 0, hiddenEvents = 0;
    };
    const Stats& stats() const { return stats_; }
    const TestAdConfig& config() const { return config_; }
    bool initialized() const { return initialized_; }
    bool keyGiven() const { return !key_.empty(); }

  private:
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        bool loaded = false;
        bool loading = false;
        double doneAt = 0;
    };
    struct Show {
        AdFormat format;
        std::string unit;
        double endsAt;
        bool noClose = false, noReward = false, lateReward = false, doubleReward = false;
        bool counted = false; // the countdown has run out
    };
    void load(std::string_view unit, AdFormat format);
    void show(std::string_view unit, AdFormat format);
    bool draw(float chance) { return chance > 0 && random_.value() < chance; }
    void send(AdFormat format, AdEventType type, const std::string& unit, std::string error = {});
    void reward(const Show& s);

    TestAdConfig config_;
    Random random_;
    std::string key_; // kept, never shown or written anywhere
    bool initializing_ = false, initialized_ = false;
    double initAt_ = 0;
    double now_ = 0;
    std::map<std::string, Unit, std::less<>> units_;
    std::optional<Show> show_;
    std::string bannerUnit_;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    bool bannerCreated_ = false, bannerShown_ = false;
    Stats stats_;
};

} // namespace bramble
