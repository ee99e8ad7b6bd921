#pragma once
#include "ads/ADController.h"
#include "platform/services/AdNetwork.h"
#include "support/LevelRig.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bramble::testing {

// A network the test speaks for: it records what the game asks and says what the test tells it to.
// Nothing loads by itself; initialisation is reported at the next frame.
class FakeAdNetwork final : public AdNetwork {
  public:
    struct Call {
        std::string what, unit;
        double gameTime;
    };
    std::vector<Call> calls;
    std::set<std::string, std::less<>> ready;
    std::string key;
    bool onScreen = false;
    std::optional<BannerPosition> bannerPosition;
    World* world = nullptr;

    void setSdkKey(std::string k) override { key = std::move(k); }
    void initialize() override {
        record("initialize", "");
        postInitialized();
    }
    void loadInterstitial(std::string_view u) override { record("loadInterstitial", u); }
    void showInterstitial(std::string_view u) override { show("showInterstitial", u); }
    void loadRewarded(std::string_view u) override { record("loadRewarded", u); }
    void showRewarded(std::string_view u) override { show("showRewarded", u); }
    bool isReady(std::string_view u) const override { return ready.count(u) > 0; }
    bool showingFullScreen() const override { return onScreen; }
    void createBanner(std::string_view u, BannerPosition p) override {
        record("createBanner", u);
        bannerPosition = p;
    }
    void showBanner(std::string_view u) override { record("showBanner", u); }

    void say(AdFormat f, AdEventType t, std::string unit) {
        AdEvent e;
        e.format = f;
        e.type = t;
        e.unit = std::move(unit);
        post(e);
    }
    int count(std::string_view what) const {
        int n = 0;
        for (auto& c : calls)
            n += c.what == what;
        return n;
    }
    std::vector<double> times(std::string_view what) const {
        std::vector<double> out;
        for (auto& c : calls)
            if (c.what == what) out.push_back(c.gameTime);
        return out;
    }

  private:
    void record(const char* what, std::string_view unit) {
        calls.push_back({what, std::string(unit), world ? world->time().time() : 0.0});
    }
    void show(const char* what, std::string_view unit) {
        record(what, unit);
        if (ready.erase(std::string(unit))) onScreen = true;
    }
};

// The boot scene's game state and level manager, with an ad controller on a fake network that
// reported itself initialised.
struct AdRig {
    LevelRig rig{true};
    std::shared_ptr<FakeAdNetwork> net = std::make_shared<FakeAdNetwork>();
    ADController* ads = nullptr;

    explicit AdRig(std::string key = {}) {
        net->world = &rig.world();
        rig.world().setService<AdNetwork>(net);
        ADController::keyOverride = key;
        ads = rig.world().createObject("Ads")->addComponent<ADController>();
        ADController::keyOverride.clear();
        rig.frames(2); // started, and the initialisation delivered
    }
    World& world() { return rig.world(); }
    void frames(int n) { rig.frames(n); }
    // Steps frames for this many seconds of real time (game time may stand still).
    void realRun(double seconds) {
        double end = rig.realNow() + seconds - 1e-9;
        while (rig.realNow() < end)
            rig.frames(1);
    }
};

} // namespace bramble::testing
