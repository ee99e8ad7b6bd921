#include "BotAds.h"

#include "game/GameSession.h"
#include "platform/core/World.h"
#include "platform/services/TestAdNetwork.h"
#include "platform/ui/TestAdCards.h"
#include "ui/UI_Manager.h"

namespace bramble {

namespace {
constexpr double kSettle = 0.6; // a person waits for a screen to settle before tapping on
} // namespace

bool BotAds::handle(const std::string& shotName) {
    double real = world_.time().realTime();
    auto* cards = world_.system<TestAdCards>();
    if (cards && cards->cardShown()) {
        // The card takes every tap: close it once its close control shows, as a player would.
        if (!cardWasShown_) {
            auto* n = dynamic_cast<TestAdNetwork*>(world_.service<AdNetwork>());
            auto card = n ? n->card() : std::nullopt;
            bool rewarded = card && card->format == AdFormat::Rewarded;
            note_(rewarded ? "rewarded video" : "interstitial");
            shot_(shotName + (rewarded ? "-ad-rewarded" : "-ad-interstitial"));
        }
        cardWasShown_ = true;
        offerQuietSince_ = -1;
        lastCardAt_ = real;
        if (real < nextAdTapAt_) return true;
        if (auto p = cards->closeControl()) {
            touch_.tap(*p);
            nextAdTapAt_ = real + kSettle;
        }
        return true;
    }
    if (cardWasShown_) {
        cardWasShown_ = false;
        nextAdTapAt_ = real + kSettle;
    }
    auto* session = GameSession::Instance.get();
    UI_Manager* ui = session ? session->uiManager.get() : nullptr;
    if (!ui || !ui->bonusOfferOpen()) {
        if (offerShot_ && session)
            note_(session->tombTreeID != tombAtOffer_ ? "bonus plant won" : "bonus plant lost");
        offerWatchTried_ = false;
        offerShot_ = false;
        offerQuietSince_ = -1;
        return false;
    }
    // The bonus offer: watch for the plant; an advertisement that never came or never paid leaves
    // the offer open, and then the bot closes it.
    if (real < nextAdTapAt_) return true;
    if (!offerWatchTried_) {
        if (!offerShot_) {
            offerShot_ = true;
            tombAtOffer_ = session->tombTreeID;
            shot_(shotName + "-bonus-offer");
            nextAdTapAt_ = real + kSettle; // the offer settles, as a player would look first
            return true;
        }
        if (auto p = touch_.buttonFor("ShowRewardedAD")) {
            touch_.tap(*p);
            offerWatchTried_ = true;
            nextAdTapAt_ = real + kSettle;
            note_("bonus offer watched");
        }
        return true;
    }
    if (offerQuietSince_ < 0) offerQuietSince_ = real;
    if (real - offerQuietSince_ >= 1.5)
        if (auto p = touch_.buttonFor("BonusOfferClose")) {
            touch_.tap(*p);
            nextAdTapAt_ = real + kSettle;
            note_("bonus offer closed");
        }
    return true;
}

} // namespace bramble
