/*
 * Simulates an ad network on a clock that moves only in update(). initialize() and load() just
 * note when they will be done; update() finishes them, draws whether a load fills and ends the
 * countdown of the one show there can be. show() uses up a loaded unit and draws that show's
 * faults in advance, and close() ends it once the countdown is over. Results leave as events
 * through send(), which also counts rewards and closes.
 */
#include "platform/services/TestAdNetwork.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace bramble {

namespace {
const char* formatName(AdFormat f) {
    return f == AdFormat::Interstitial ? "interstitial" : "rewarded";
}
} // namespace

TestAdNetwork::TestAdNetwork(TestAdConfig config, uint64_t seed) : config_(config), random_(seed) {}

void TestAdNetwork::initialize() {
    if (initializing_ || initialized_) return;
    initializing_ = true;
    // now_ is the time of the last update(), so the wait counts from there. Even with a latency of
    // 0 the network becomes ready in the next update(), not here.
    initAt_ = now_ + config_.latency;
}

void TestAdNetwork::send(AdFormat format, AdEventType type, const std::string& unit, std::string error) {
    AdEvent e;
    e.format = format;
    e.type = type;
    e.unit = unit;
    e.error = std::move(error);
    if (type == AdEventType::RewardReceived) {
        e.rewardLabel = "reward";
        e.rewardAmount = 1;
        ++stats_.rewardEvents;
    }
    if (type == AdEventType::Hidden) ++stats_.hiddenEvents;
    post(std::move(e));
}

void TestAdNetwork::load(std::string_view name, AdFormat format) {
    auto it = units_.find(name);
    if (it == units_.end()) it = units_.emplace(std::string(name), Unit{}).first;
    Unit& u = it->second;
    // Set before the early return: the format asked for last is the one show() compares with.
    u.format = format;
    if (u.loading || u.loaded) return; // one load at a time; a loaded unit stays loaded
    if (!initialized_) {
        send(format, AdEventType::LoadFailed, it->first, "the network is not initialised");
        // Counted as failed but not as started, so failures can outnumber the loads started.
        ++stats_.loadsFailed;
        return;
    }
    u.loading = true;
    u.doneAt = now_ + config_.latency;
    ++stats_.loadsStarted;
}

bool TestAdNetwork::isReady(std::string_view name) const {
    auto it = units_.find(name);
    // A unit may be loaded again while its advertisement is on screen; it counts as ready only
    // after close().
    return it != units_.end() && it->second.loaded && !(show_ && show_->unit == name);
}

void TestAdNetwork::show(std::string_view name, AdFormat format) {
    std::string unit(name);
    if (show_) {
        // A refusal here or for want of a load leaves stats_.displayFailures alone, which counts
        // drawn faults only. The unit asked for also stays loaded.
        send(format, AdEventType::DisplayFailed, unit, "another advertisement is on screen");
        return;
    }
    auto it = units_.find(name);
    if (it == units_.end() || !it->second.loaded || it->second.format != format) {
        send(format, AdEventType::DisplayFailed, unit, "nothing is loaded");
        return;
    }
    it->second.loaded = false; // an advertisement is shown once
    if (draw(config_.displayFail)) {
        ++stats_.displayFailures;
        Log::info(std::string("Test ad network: the ") + formatName(format) + " failed to display");
        send(format, AdEventType::DisplayFailed, unit, "test display failure");
        return;
    }
    Show s{format, unit, 0};
    s.endsAt =
        now_ + (format == AdFormat::Interstitial ? config_.interstitialCountdown : config_.rewardedCountdown);
    // Every fault is decided now, in a fixed order, so the same seed and calls give the same show.
    // draw() takes no random number for a chance of 0, so switching a fault on shifts the numbers
    // that later draws get.
    s.noClose = draw(config_.noClose);
    if (format == AdFormat::Rewarded) {
        s.noReward = draw(config_.noReward);
        s.lateReward = draw(config_.lateReward);
        s.doubleReward = draw(config_.doubleReward);
    }
    show_ = s;
    ++stats_.shows;
    send(format, AdEventType::Displayed, unit);
    if (format == AdFormat::Rewarded) send(format, AdEventType::RevenuePaid, unit);
}

// Called at the end of the countdown, or from close() when the reward is late. A double reward is
// one paid show but two reward events.
void TestAdNetwork::reward(const Show& s) {
    ++stats_.rewardedShowsPaid;
    Log::info("Test ad network: the rewarded advertisement paid out");
    send(s.format, AdEventType::RewardReceived, s.unit);
    if (s.doubleReward) send(s.format, AdEventType::RewardReceived, s.unit);
}

void TestAdNetwork::update(double realTime) {
    now_ = realTime;
    if (initializing_ && now_ >= initAt_) {
        initializing_ = false;
        initialized_ = true;
        postInitialized();
    }
    // Units come in name order, which keeps the random draws repeatable when several loads finish
    // in one update.
    for (auto& [name, u] : units_) {
        if (!u.loading || now_ < u.doneAt) continue;
        u.loading = false;
        // With fill 0.7 a number below about 0.3 fails the load. With fill 1 nothing is drawn and
        // the load succeeds; the second test makes fill 0 fail whatever number came up.
        if (draw(1 - config_.fill) || config_.fill <= 0) {
            ++stats_.loadsFailed;
            send(u.format, AdEventType::LoadFailed, name, "no fill");
        } else {
            u.loaded = true;
            ++stats_.loadsFilled;
            send(u.format, AdEventType::Loaded, name);
        }
    }
    // `counted` lets this run once per show, so the reward isn't paid again on later updates. The
    // small margin keeps rounding in the time sums from delaying the end to another update.
    if (show_ && !show_->counted && now_ >= show_->endsAt - 1e-6) {
        show_->counted = true;
        if (show_->format == AdFormat::Rewarded && !show_->noReward && !show_->lateReward) reward(*show_);
    }
}

std::optional<TestAdNetwork::Card> TestAdNetwork::card() const {
    if (!show_) return std::nullopt;
    float left = float(std::max(0.0, show_->endsAt - now_));
    return Card{show_->format, show_->unit, show_->counted ? 0.0f : left, show_->counted};
}

void TestAdNetwork::close() {
    if (!show_ || !show_->counted) return;
    // Copied because reset() destroys the show, whose data the events below still need.
    Show s = *show_;
    show_.reset();
    if (!s.noClose) send(s.format, AdEventType::Hidden, s.unit);
    // A late reward follows the Hidden event and comes even when noClose suppressed that event.
    // noReward overrides both lateReward and doubleReward.
    if (s.format == AdFormat::Rewarded && !s.noReward && s.lateReward) reward(s);
}

void TestAdNetwork::createBanner(std::string_view unit, BannerPosition position) {
    // There is one banner: creating another replaces its unit and position, and showBanner() then
    // answers to the new unit only.
    bannerUnit_ = std::string(unit);
    bannerPosition_ = position;
    bannerCreated_ = true;
}

void TestAdNetwork::showBanner(std::string_view unit) {
    if (bannerCreated_ && unit == bannerUnit_) bannerShown_ = true;
}

} // namespace bramble
