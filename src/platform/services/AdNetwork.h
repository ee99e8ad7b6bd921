#pragma once
#include "platform/core/Handle.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Component;

enum class AdFormat { Interstitial, Rewarded };

// What a network reports about a unit, in the order a full show meets them.
enum class AdEventType {
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    Hidden,
    RevenuePaid,
    RewardReceived
};

struct AdEvent {
    AdFormat format = AdFormat::Interstitial;
    AdEventType type = AdEventType::Loaded;
    std::string unit;
    std::string error;       // load and display failures
    std::string rewardLabel; // reward received
    int rewardAmount = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

// The ad mediation service the game asks for advertisements, looked up as a world service. Its
// events reach the game on the main thread at the start of a frame (the platform calls
// deliverEvents() there), never inside a call of the game: a network queues what it has to say with
// post(), from any thread.
class AdNetwork {
  public:
    using Handler = std::function<void(const AdEvent&)>;
    virtual ~AdNetwork() = default;

    // Set up: the key first, then initialise; the initialisation event follows.
    virtual void setSdkKey(std::string key) = 0;
    virtual void initialize() = 0;

    // Full-screen units.
    virtual void loadInterstitial(std::string_view unit) = 0;
    virtual void showInterstitial(std::string_view unit) = 0;
    virtual void loadRewarded(std::string_view unit) = 0;
    virtual void showRewarded(std::string_view unit) = 0;
    // Whether the unit (interstitial or rewarded) has an advertisement loaded and ready to show.
    virtual bool isReady(std::string_view unit) const = 0;
    // Whether an advertisement covers the screen right now.
    virtual bool showingFullScreen() const = 0;

    // Banners.
    virtual void createBanner(std::string_view unit, BannerPosition position) = 0;
    virtual void showBanner(std::string_view unit) = 0;
    // How much of the screen's bottom edge a showing banner takes, margin included, in the
    // interface's canvas units (those of a 1080 x 1920 reference screen, scaled to fit); 0 without one.
    // What the game keeps clear of it.
    virtual float bannerHeight() const { return 0; }

    // Once a frame, before the events are delivered: networks that keep time do their work here.
    virtual void update(double /*realTime*/) {}

    // Listeners, bound to components: those of a component that is gone are skipped.
    void onInitialized(Component& owner, std::function<void()> fn);
    void on(AdFormat format, AdEventType type, Component& owner, Handler fn);
    // Delivers what was queued before this call; what the handlers cause waits for the next frame.
    void deliverEvents();
    size_t pendingEvents() const;

  protected:
    void post(AdEvent e);
    void postInitialized();

  private:
    struct Listener {
        bool initialization = false;
        AdFormat format{};
        AdEventType type{};
        Handle<Component> owner;
        std::function<void()> onInit;
        Handler fn;
    };
    struct Queued {
        bool initialization = false;
        AdEvent event;
    };
    std::vector<Listener> listeners_;
    mutable std::mutex queueLock_;
    std::vector<Queued> queue_;
};

} // namespace bramble
