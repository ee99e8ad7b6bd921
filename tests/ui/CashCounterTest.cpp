#include "HudFixture.h"

#include "platform/render/Camera.h"
#include "ui/CoinFlight.h"

#include <set>

namespace bramble::testing {

namespace {

float coinsAlpha(Hud& h) {
    return h.ui->coinsCanv->alpha;
}
glm::vec3 cashScale(Hud& h) {
    return h.ui->cashText->object().localScale();
}

} // namespace

TEST(CashCounter, FadesInAtStartShowingTheTotal) {
    Hud h({.cash = 250});
    EXPECT_EQ(h.cashShown(), "250");
    EXPECT_LT(coinsAlpha(h), 0.2f);
    h.run(1.05);
    EXPECT_FLOAT_EQ(coinsAlpha(h), 1);
}

TEST(CashCounter, NothingToCountWhileIdleOnlyShowsTheCounter) {
    Hud h({.cash = 40});
    h.run(1.1);
    h.ui->coinsCanv->alpha = 0;
    h.ui->UpdateCash(0, 0.5f, true);
    EXPECT_FLOAT_EQ(coinsAlpha(h), 1);
    EXPECT_FALSE(h.ui->isCounting);
    for (int i = 0; i < 12; ++i) { // no pop, no count, and no fade-out despite the flag
        h.run(0.25);
        EXPECT_EQ(cashScale(h), glm::vec3(1));
        EXPECT_FLOAT_EQ(coinsAlpha(h), 1);
    }
    EXPECT_EQ(h.gs().cash, 40);
    EXPECT_EQ(h.cashShown(), "40");
}

// The display counts to the total with a pop that ends exactly where it began; numbers are plain
// decimal integers with a leading minus.
TEST(CashCounter, CountsUpOrDownToTheTotalWithAPop) {
    struct Case {
        int start, amount;
        const char* shown;
    };
    for (Case c :
         {Case{100, 250, "350"}, Case{100, -30, "70"}, Case{10, -30, "-20"}, Case{0, 1234567, "1234567"}}) {
        SCOPED_TRACE(c.shown);
        Hud h({.cash = c.start});
        h.run(1.1);
        h.ui->UpdateCash(c.amount, 1, false);
        EXPECT_EQ(h.gs().cash, c.start + c.amount); // the total at once
        EXPECT_TRUE(h.ui->isCounting);
        int last = c.start;
        float widest = 1;
        bool between = false;
        for (int i = 0; i < 58; ++i) {
            h.rig.frames(1);
            int v = std::stoi(h.cashShown());
            EXPECT_TRUE(c.amount > 0 ? v >= last : v <= last) << v << " after " << last;
            between |= v != c.start && v != c.start + c.amount;
            last = v;
            widest = std::max(widest, cashScale(h).x);
        }
        EXPECT_TRUE(between);
        EXPECT_NEAR(widest, 1.4f, 0.02f);
        h.run(0.1);
        EXPECT_FALSE(h.ui->isCounting);
        EXPECT_EQ(h.cashShown(), c.shown);
        EXPECT_EQ(cashScale(h), glm::vec3(1));
    }
}

TEST(CashCounter, ASecondAmountDuringACountJoinsTheTotalAndTheDisplayJumpsAtTheEnd) {
    Hud h({.cash = 100});
    h.run(1.1);
    double t0 = h.rig.now();
    h.ui->UpdateCash(50, 1, true);
    h.runTo(t0, 0.5);
    h.ui->coinsCanv->alpha = 0.5f;
    h.ui->UpdateCash(30, 0.2f, false); // its time and flag are not used
    EXPECT_EQ(h.gs().cash, 180);
    EXPECT_FLOAT_EQ(coinsAlpha(h), 1);
    h.runTo(t0, 0.98);
    EXPECT_LE(std::stoi(h.cashShown()), 150);
    EXPECT_TRUE(h.ui->isCounting);
    h.runTo(t0, 1.03);
    EXPECT_EQ(h.cashShown(), "180");
    EXPECT_FALSE(h.ui->isCounting);
    // The first call asked for the fade-out: 2 s after the count.
    h.runTo(t0, 2.0);
    EXPECT_GT(coinsAlpha(h), 0.1f);
    h.runTo(t0, 3.05);
    EXPECT_FLOAT_EQ(coinsAlpha(h), 0);
}

TEST(CashCounter, AFadeOutStillRunningDoesNotHideANewCount) {
    Hud h({.cash = 5});
    h.run(1.1);
    h.ui->HideStartButtons(true); // the first shot fades the counter out over 1 s
    h.run(0.3);
    h.ui->UpdateCash(20, 0.5f, false); // a coin box right after
    for (int i = 0; i < 6; ++i) {
        h.run(0.2);
        EXPECT_FLOAT_EQ(coinsAlpha(h), 1);
    }
    EXPECT_EQ(h.cashShown(), "25");
}

// A coin box's pay: the total at once; coins fly from the box to the counter's coin, and the counter
// counts a share in as each lands, ending on the total, then fades out. A box the camera can't see
// pays as a plain count.
TEST(CashCounter, ABoxPaysWithCoinsThatFlyToTheCounterAndCountInAsTheyLand) {
    Hud h({.cash = 100});
    h.cam->object().addComponent<Camera>(); // looking down +Z
    h.run(1.1);
    auto coins = [&] {
        std::vector<SceneObject*> out;
        for (SceneObject* c : h.ui->object().children())
            if (c->name == "FlyingCoin") out.push_back(c);
        return out;
    };
    CoinFlight& flight = *h.ui->coinFlight;
    glm::vec2 counter = flight.target->canvasRect().center();
    double t0 = h.rig.now();
    h.ui->PayFromBox(50, {0, 0, 5});
    EXPECT_EQ(h.gs().cash, 150) << "the total at once";
    ASSERT_EQ(coins().size(), 10u) << "a coin for every 5";
    glm::vec2 box;
    ASSERT_TRUE(flight.canvasPoint({0, 0, 5}, box));
    EXPECT_LT(glm::distance(coins()[0]->getComponent<UiRect>()->anchoredPosition, box), 1.0f)
        << "from the box";

    double firstLanding = flight.burstSeconds + flight.flightSeconds;
    double lastLanding = firstLanding + 9 * flight.staggerSeconds;
    h.runTo(t0, firstLanding - 0.05);
    EXPECT_EQ(h.cashShown(), "100") << "nothing counted before a coin lands";
    ASSERT_EQ(coins().size(), 10u);
    glm::vec2 first = coins()[0]->getComponent<UiRect>()->anchoredPosition;
    EXPECT_LT(glm::distance(first, counter), 0.25f * glm::distance(box, counter)) << "nearly there";
    std::set<int> shown;
    for (int last = 100; h.rig.now() - t0 < lastLanding + 0.05;) {
        h.rig.frames(1);
        int v = std::stoi(h.cashShown());
        EXPECT_GE(v, last);
        shown.insert(last = v);
    }
    EXPECT_EQ(shown, (std::set<int>{100, 105, 110, 115, 120, 125, 130, 135, 140, 145, 150}));
    EXPECT_TRUE(coins().empty()) << "each coin goes as it lands";
    EXPECT_FALSE(h.ui->isCounting);
    EXPECT_EQ(h.gs().cash, 150) << "paid once";
    h.runTo(t0, lastLanding + 2.1);
    EXPECT_FLOAT_EQ(h.ui->coinsCanv->alpha, 0);

    h.ui->PayFromBox(50, {0, 0, -5}); // behind the camera
    EXPECT_TRUE(coins().empty());
    h.run(0.55);
    EXPECT_EQ(h.cashShown(), "200");
}

TEST(CashCounter, GiveCashAddsAThousand) {
    Hud h({.cash = 7});
    h.ui->GiveCash();
    h.run(0.6);
    EXPECT_EQ(h.gs().cash, 1007);
    EXPECT_EQ(h.cashShown(), "1007");
}

} // namespace bramble::testing
