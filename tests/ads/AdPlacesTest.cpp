// Advertisements in their place: the game is silent under a full-screen card and sounds again after
// it as the player had it; the banner keeps the gun and every control above it and stays under the
// game's own screens.
#include "AdRig.h"

#include "game/GameModule.h"
#include "game/GameSession.h"
#include "platform/audio/AudioCapture.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/UiRect.h"
#include "shooting/SeedGun.h"
#include "support/HeadlessWorld.h"
#include "ui/PauseMenu.h"

namespace bramble::testing {
namespace {

TEST(AdSound, SilentWhileACardShowsThenAsThePlayerHadIt) {
    struct Case {
        AdFormat format;
        bool soundOn;
        bool closeEvent; // false: the card goes away and its close never comes
    };
    for (Case c : {Case{AdFormat::Interstitial, true, true}, Case{AdFormat::Interstitial, false, true},
                   Case{AdFormat::Rewarded, true, true}, Case{AdFormat::Rewarded, false, true},
                   Case{AdFormat::Interstitial, true, false}}) {
        bool rewarded = c.format == AdFormat::Rewarded;
        SCOPED_TRACE(std::string(rewarded ? "rewarded" : "interstitial") +
                     (c.soundOn ? ", sound on" : ", sound off") + (c.closeEvent ? "" : ", no close"));
        AdRig a;
        auto audio = std::make_shared<AudioCapture>();
        a.world().setService<AudioService>(audio);
        audio->setMuted(!c.soundOn);
        std::string unit = rewarded ? "BonusAD" : "LevelEndAD";
        a.net->ready.insert(unit);

        (void)a.ads->show(unit);
        EXPECT_TRUE(audio->interrupted()) << "from the show on";
        a.frames(30);
        playSound(a.world(), "shot");
        EXPECT_TRUE(audio->heard.empty());
        EXPECT_TRUE(audio->interrupted());

        a.net->onScreen = false;
        if (c.closeEvent) a.net->say(c.format, AdEventType::Hidden, unit);
        a.frames(2);
        EXPECT_FALSE(audio->interrupted());
        EXPECT_EQ(audio->muted(), !c.soundOn) << "the setting is the player's";
        playSound(a.world(), "shot");
        EXPECT_EQ(audio->heard.size(), c.soundOn ? 1u : 0u);
    }
}

// A real level on the built-in test network, whose cards draw the banner.
struct BannerLevel {
    HeadlessWorld h;

    explicit BannerLevel(glm::vec2 screen) {
        registerGameTypes(TypeRegistry::global());
        h->system<Input>()->setScreenSize(screen);
        EXPECT_TRUE(h.useGameScenes());
        h->loadScene(0);
        h.run(1.5); // the boot scene loads level 1; its opening runs out
        EXPECT_NE(GameSession::Instance->stageController.get(), nullptr);
    }
    void showBanner() {
        ADController::Instance->CreateBanner();
        h.frames(2);
    }
    // Window pixels per canvas unit.
    float scale() { return h->findComponent<Canvas>()->scaleFactor(h->system<Input>()->screenSize()); }
    float gunY() {
        Camera* cam = Camera::main(h.world());
        SeedGun* gun = h->findComponent<SeedGun>();
        EXPECT_TRUE(cam && gun);
        return cam && gun ? cam->worldToScreenPoint(gun->object().position()).y : 0;
    }
};

TEST(Banner, TheGunAndEveryControlStayAboveIt) {
    for (glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(540, 1170)}) {
        SCOPED_TRACE(screen.y);
        BannerLevel l(screen);
        float before = l.gunY();
        l.showBanner();
        float banner = l.h.ads().bannerHeight();
        ASSERT_GT(banner, 0);
        EXPECT_NEAR(l.gunY() - before, banner * l.scale(), 0.5f) << "lifted by the banner's height";

        int controls = 0;
        for (Button* b : l.h->findComponents<Button>(true)) {
            if (b->object().scene() == &l.h->persistentScene()) continue; // the cards' own
            ++controls;
            EXPECT_GE(b->object().getComponent<UiRect>()->canvasRect().min.y, banner) << b->object().name;
        }
        EXPECT_GT(controls, 10) << "every screen of the level interface was looked at";
    }
}

TEST(Banner, ThePauseScreenDrawsOverIt) {
    BannerLevel l({1080, 1920});
    l.showBanner();
    auto& ui = *l.h->system<InterfaceSystem>();
    glm::vec2 inBanner = glm::vec2(540, l.h.ads().bannerHeight() / 2) * l.scale();
    UiGraphic* hit = ui.raycast(inBanner);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().scene(), &l.h->persistentScene()) << "the banner is on top while playing";

    l.h->system<Input>()->pushBack();
    l.h.frames(2);
    ASSERT_TRUE(l.h->findComponent<PauseMenu>()->isOpen());
    hit = ui.raycast(inBanner);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->object().isChildOf(l.h->findObject("PauseCanv")) ||
                &hit->object() == l.h->findObject("PauseCanv"))
        << hit->object().name;
}

} // namespace
} // namespace bramble::testing
