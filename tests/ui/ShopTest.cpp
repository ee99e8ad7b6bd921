#include "ShopFixture.h"

#include "ads/ADController.h"
#include "ads/AdRig.h"
#include "platform/core/Input.h"
#include "platform/services/AdNetwork.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/InterfaceSystem.h"
#include "shooting/ProjectileShooter.h"
#include "ui/Image2.h"
#include "ui/RewardCard.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace bramble::testing {

namespace {

float tabY(ShopRig& r, int i) {
    return r.shop->tabs[size_t(i)]->object().getComponent<UiRect>()->anchoredPosition.y;
}

int purchasedCount(ShopRig& r, int tab) {
    int n = 0;
    for (auto& s : r.slots(tab))
        n += s->isPurchased ? 1 : 0;
    return n;
}

using ScriptedAds = FakeAdNetwork;

} // namespace

// ---- The template ----

// One slot per catalogue item in ID order, the bonus plants' trees marked, every reference wired,
// each slot showing its item's picture, and every control large enough to hit.
TEST(ShopLayout, TemplateWiresTabsSlotsAndControls) {
    ShopRig r;
    ShopManager& s = *r.shop;
    EXPECT_EQ(s.randomCost, 500);
    ASSERT_EQ(s.tabs.size(), 3u);
    ASSERT_EQ(s.tabItems.size(), 3u);
    for (bool set :
         {bool(s.itemCanv), bool(s.buttonCanv), bool(s.use), bool(s.inputBlocker), bool(s.padBorder),
          bool(s.getRandomCash), bool(s.randomCashTint), bool(s.getRandomAD), bool(s.randomADTint)})
        EXPECT_TRUE(set);
    const std::vector<std::string> pictures[3] = {
        {"item_Vine_Green", "item_Vine_Thorny", "item_Vine_Golden", "item_Vine_Crystal"},
        {"item_Flower_Daisy", "item_Flower_Tulip", "item_Flower_Rose", "item_Flower_Bluebell"},
        {"item_Tomb_Oak", "item_Tomb_Pine", "item_Tomb_Birch", "item_Tomb_Willow", "item_Tomb_Cherry"}};
    const std::vector<std::string> names[3] = {
        {"Green vine", "Thorny vine", "Golden vine", "Crystal vine"},
        {"Daisy", "Tulip", "Rose", "Bluebell"},
        {"Oak tree", "Pine tree", "Birch tree", "Willow tree", "Cherry tree"}};
    for (int tab = 0; tab < 3; ++tab) {
        ASSERT_EQ(r.slots(tab).size(), pictures[tab].size()) << tab;
        for (int i = 0; i < int(r.slots(tab).size()); ++i) {
            ShopSlot& slot = r.slot(tab, i);
            EXPECT_EQ(slot.slotID, i);
            EXPECT_EQ(slot.isBonus, tab == 2 && i > 0) << tab << "/" << i; // the bonus plants' trees
            ASSERT_TRUE(slot.border && slot.tint && slot.check);
            EXPECT_TRUE(slot.object().isChildOf(s.tabItems[size_t(tab)].get()));
            auto* picture = slot.object().find("Picture")->getComponent<Image>();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->picture, pictures[tab][size_t(i)]);
            EXPECT_EQ(slot.picture.get(), picture);
            EXPECT_EQ(slot.itemName, names[tab][size_t(i)]);
            ASSERT_TRUE(slot.nameText);
            EXPECT_EQ(slot.nameText->text, slot.itemName); // shown on the slot
        }
    }
    // Each bonus plant has a picture of its own.
    const std::string assets = BRAMBLE_TEST_ASSETS;
    auto* db = r.h.rig.world().service<AssetDatabase>();
    std::set<std::string> bonusPictures;
    int plants = 0;
    for (auto& e : std::filesystem::directory_iterator(assets + "/data")) {
        std::string name = e.path().stem().string();
        if (name.rfind("Bonus_", 0) != 0) continue;
        auto plant = db->asset<BonusPlaneScriptableObject>(name);
        ASSERT_TRUE(plant) << name;
        EXPECT_TRUE(std::filesystem::exists(assets + "/ui/" + plant->sprite + ".png")) << plant->sprite;
        bonusPictures.insert(plant->sprite);
        ++plants;
    }
    EXPECT_GE(plants, 4);
    EXPECT_EQ(int(bonusPictures.size()), plants);
    // The reward card is wired and catches no taps.
    ASSERT_TRUE(s.rewardCard);
    RewardCard& card = *s.rewardCard;
    ASSERT_TRUE(card.panel && card.picture && card.message);
    EXPECT_FALSE(card.panel->blocksInput);
    EXPECT_FALSE(card.showing());
    for (UiGraphic* g : card.object().getComponentsInChildren<UiGraphic>(true))
        EXPECT_FALSE(g->raycastTarget) << g->object().name;
    r.open();
    for (int tab = 0; tab < 3; ++tab) {
        s.SelectTab(tab);
        for (Button* b : {s.tabs[size_t(tab)].get(), s.getRandomCash.get(), s.getRandomAD.get()}) {
            glm::vec2 size = b->object().getComponent<UiRect>()->canvasRect().size();
            EXPECT_GE(std::min(size.x, size.y), 140) << b->object().name;
        }
        glm::vec2 size = r.slot(tab, 0).object().getComponent<UiRect>()->canvasRect().size();
        EXPECT_GE(std::min(size.x, size.y), 140);
    }
    // The pad and its frames are sliced images with the sheen across them.
    EXPECT_NE(s.padBorder->getComponent<UI::Image2>(), nullptr);
}

// ---- Opening, tabs, closing ----

TEST(ShopScreen, OpensFromTheStartScreenOnTabZeroWithChecksAndTints) {
    ShopRig r({.vines = {1, 1, 0, 0}, .vineID = 1});
    EXPECT_TRUE(r.log().contains("Tab height: 1520 || 1520"));
    EXPECT_FALSE(r.shop->itemCanv->object().activeSelf());
    r.open();
    r.run(0.2);
    EXPECT_FALSE(Hud::shown(r.h.ui->levelStartCanv));
    EXPECT_FLOAT_EQ(r.shop->itemCanv->alpha, 1);
    EXPECT_FLOAT_EQ(r.shop->buttonCanv->alpha, 1);
    EXPECT_EQ(r.shop->shopTypeID, 0);
    EXPECT_TRUE(r.shown(r.shop->tabItems[0]));
    EXPECT_FALSE(r.shown(r.shop->tabItems[1]));
    EXPECT_FALSE(r.shown(r.shop->use));
    EXPECT_EQ(r.shop->selectedItem.get(), nullptr);
    EXPECT_FALSE(r.shown(r.slot(0, 0).check));
    EXPECT_TRUE(r.shown(r.slot(0, 1).check)); // the active vine
    EXPECT_FALSE(r.shown(r.slot(0, 1).tint));
    EXPECT_TRUE(r.shown(r.slot(0, 2).tint)); // locked

    // Tomb trees: the bonus plants' trees hide while locked.
    r.shop->SelectTab(2);
    EXPECT_TRUE(r.visible(r.slot(2, 0)));
    EXPECT_TRUE(r.shown(r.slot(2, 0).check));
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(r.visible(r.slot(2, i))) << i;

    r.shop->DeactivateShop();
    r.run(0.1);
    EXPECT_TRUE(r.shop->itemCanv->object().activeSelf()); // fading
    r.run(0.1);
    EXPECT_FALSE(r.shop->itemCanv->object().activeSelf());
    EXPECT_FALSE(r.shop->buttonCanv->object().activeSelf());
    EXPECT_TRUE(Hud::shown(r.h.ui->levelStartCanv));
    for (int tab = 0; tab < 3; ++tab)
        for (auto& s : r.slots(tab))
            EXPECT_FALSE(s->isUsed);

    r.open(); // the checks come back from the active IDs
    EXPECT_TRUE(r.shown(r.slot(0, 1).check));
    EXPECT_TRUE(r.shop->itemCanv->object().activeSelf());
}

// A bonus plant won while the shop has already hidden its tree: the refresh shows it again.
TEST(ShopScreen, ABonusTreeWonLaterShowsAgain) {
    ShopRig r;
    r.open();
    r.shop->SelectTab(2);
    EXPECT_FALSE(r.visible(r.slot(2, 3)));
    r.gs().unlockedTrees[3] = 1; // what the ads do when they grant the plant
    r.shop->GetData();
    EXPECT_TRUE(r.visible(r.slot(2, 3)));
    EXPECT_FALSE(r.shown(r.slot(2, 3).tint));
}

TEST(ShopScreen, CloseAndQuickReopenKeepsTheShopOpen) {
    ShopRig r;
    r.open();
    r.shop->DeactivateShop();
    r.run(0.05);
    r.shop->ActivateShop();
    r.run(0.5);
    EXPECT_TRUE(r.shop->itemCanv->object().activeSelf());
    EXPECT_FLOAT_EQ(r.shop->itemCanv->alpha, 1);
}

// The open tab rises 15 over its rest and is drawn over the pad's border; the others rest under it.
TEST(ShopScreen, OpenTabRisesOverThePadBorder) {
    ShopRig r({.flowers = {1, 1, 1, 1}});
    r.open();
    r.run(0.1);
    auto overBorder = [&](int i) {
        return r.shop->tabs[size_t(i)]->object().siblingIndex() > r.shop->padBorder->siblingIndex();
    };
    for (int open : {0, 2, 1, 0}) {
        SCOPED_TRACE(open);
        r.shop->SelectTab(open);
        r.run(0.25);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(tabY(r, i), i == open ? 1535 : 1520, 0.01f) << i;
            EXPECT_EQ(overBorder(i), i == open) << i;
            EXPECT_EQ(r.shop->tabs[size_t(i)]->enabled(), i != open) << i;
            EXPECT_EQ(r.shown(r.shop->tabItems[size_t(i)]), i == open) << i;
        }
        // Only the vines have an item left to pick: the flowers are bought, the trees all bonus ones.
        EXPECT_EQ(r.pickButtonsShown(), open == 0);
    }
}

// ---- Selecting ----

TEST(ShopSelect, SelectedSlotPulsesAndSelectingItAgainChangesNothing) {
    ShopRig r({.vines = {1, 1, 0, 0}});
    r.open();
    ShopSlot& locked = r.slot(0, 2);
    glm::vec3 base = locked.baseBorderScale;
    r.shop->SelectItem(locked);
    EXPECT_TRUE(locked.isSelected);
    EXPECT_FALSE(r.shown(locked.tint)); // the selected item shows through
    EXPECT_FALSE(r.shown(r.shop->use)); // locked: nothing to use
    r.run(0.35);
    r.shop->SelectItem(locked); // a restart would send the frame back towards its base
    r.run(0.35);
    EXPECT_NEAR(locked.border->object().localScale().x, base.x * 1.1f, 0.01f);
    EXPECT_TRUE(locked.isSelected);

    r.shop->SelectItem(r.slot(0, 1)); // a bought one: the use control shows
    EXPECT_FALSE(locked.isSelected);
    EXPECT_TRUE(r.shown(locked.tint));
    EXPECT_TRUE(r.shown(r.shop->use));
    r.run(0.55);
    EXPECT_NEAR(locked.border->object().localScale().x, base.x, 1e-4f);
}

// ---- The pick ----

// Mended: the pick buttons show exactly when a pick can buy something (a locked item that is not a
// bonus one), and a pick then buys one; where they are hidden a pick buys and charges nothing. The
// tab's last item bought, they go.
TEST(ShopPick, ButtonsShowExactlyWhenAPickCanBuy) {
    struct Case {
        int tab;
        std::vector<int> unlocked;
        std::vector<int> bonus; // slots marked bonus in that tab (the template's own marks replaced)
        bool shown;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0}, {}, true},
        {0, {1, 1, 1, 1}, {}, false},
        {0, {1, 1, 1, 0}, {3}, false}, // only a bonus item locked
        {0, {1, 1, 0, 0}, {3}, true},  // a bonus item and a pickable one locked
        {1, {1, 1, 1, 0}, {}, true},
        {1, {1, 1, 1, 1}, {}, false},
        {1, {1, 0, 0, 1}, {1, 2}, false},
        {2, {1, 0, 0, 0, 0}, {1, 2, 3, 4}, false}, // the template's trees: every locked one a bonus
        {2, {1, 1, 1, 1, 1}, {1, 2, 3, 4}, false},
        {2, {1, 0, 1, 1, 0}, {1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tab " << c.tab << " case " << (&c - cases));
        ShopSetup setup{.cash = 1000};
        (c.tab == 0 ? setup.vines : c.tab == 1 ? setup.flowers : setup.trees) = c.unlocked;
        ShopRig r(setup);
        for (auto& slot : r.slots(c.tab))
            slot->isBonus = std::count(c.bonus.begin(), c.bonus.end(), slot->slotID) > 0;
        r.open();
        r.shop->SelectTab(c.tab);
        EXPECT_EQ(r.pickButtonsShown(), c.shown);
        EXPECT_EQ(!r.shop->pickCandidates(c.tab).empty(), c.shown);
        // In their place, why there are none.
        TextLabel& hint = *r.shop->pickHint;
        EXPECT_EQ(hint.object().activeSelf(), !c.shown);
        bool bonusLocked =
            std::any_of(c.bonus.begin(), c.bonus.end(), [&](int i) { return c.unlocked[size_t(i)] == 0; });
        if (!c.shown) {
            EXPECT_EQ(hint.text, bonusLocked ? "More come as bonus plants" : "All collected!");
        }

        int before = purchasedCount(r, c.tab);
        r.shop->RandomSelect(false);
        r.run(4);
        EXPECT_EQ(purchasedCount(r, c.tab), before + (c.shown ? 1 : 0));
        EXPECT_EQ(r.gs().cash, c.shown ? 500 : 1000);
        EXPECT_EQ(r.log().count("Purchase"), c.shown ? 1 : 0);
        EXPECT_EQ(r.store().saveCount(), c.shown ? 1 : 0);
        EXPECT_FALSE(r.shown(r.shop->inputBlocker));
        for (int bonus : c.bonus)
            EXPECT_FALSE(r.slot(c.tab, bonus).isPurchased && !c.unlocked[size_t(bonus)]) << bonus;
        EXPECT_EQ(r.pickButtonsShown(), !r.shop->pickCandidates(c.tab).empty());
    }
}

TEST(ShopPick, OneCandidateIsBoughtAtOnceAndStillCharged) {
    ShopRig r({.cash = 600, .vines = {1, 1, 1, 0}});
    r.open();
    r.shop->RandomSelect(false);
    ShopSlot& last = r.slot(0, 3);
    EXPECT_TRUE(last.isPurchased); // no roll
    EXPECT_EQ(r.shop->selectedItem.get(), &last);
    EXPECT_TRUE(r.shown(r.shop->use));
    EXPECT_FALSE(r.shown(r.shop->inputBlocker));
    EXPECT_EQ(r.gs().cash, 100);
    EXPECT_EQ(r.log().count("Purchase"), 1);
    EXPECT_EQ(r.gs().unlockedVines, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(r.stored("UnlockedVines"), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(r.store().getInt("Cash"), 100);
    // The button follows the new total at once.
    EXPECT_FALSE(r.cashButtonOn());
    EXPECT_TRUE(r.shown(r.shop->randomCashTint));
}

// Fifteen lights, 0.10 s to 0.38 s apart (3.6 s, a little more as each wait ends on a frame),
// never the same slot twice running; the bought
// item is the one lit last, so never the one lit fourteenth. Taps meanwhile land on the blocker.
TEST(ShopPick, TheRollLightsFifteenAndBuysTheLast) {
    struct Case {
        std::vector<int> vines;
        uint64_t seed;
    };
    for (const Case& c :
         {Case{{1, 1, 0, 0}, 1}, Case{{1, 1, 0, 0}, 7}, Case{{1, 0, 0, 0}, 3}, Case{{1, 0, 0, 0}, 11}}) {
        SCOPED_TRACE(c.seed);
        ShopRig r({.vines = c.vines});
        r.open();
        r.h.rig.world().random().seed(c.seed);
        std::set<int> candidates;
        for (int i = 0; i < 4; ++i)
            if (!c.vines[size_t(i)]) candidates.insert(i);
        int bought = purchasedCount(r, 0);
        r.shop->RandomSelect(true);
        EXPECT_TRUE(r.shown(r.shop->inputBlocker));
        auto& ui = *r.h.rig.world().system<InterfaceSystem>();
        glm::vec2 toWindow = r.h.rig.world().system<Input>()->screenSize() / glm::vec2(1080, 1920);
        UiGraphic* hit =
            ui.raycast(r.slot(0, 2).object().getComponent<UiRect>()->canvasRect().center() * toWindow);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(&hit->object(), r.shop->inputBlocker.get());

        r.run(3.55);
        EXPECT_EQ(purchasedCount(r, 0), bought);
        r.run(0.25);
        EXPECT_EQ(purchasedCount(r, 0), bought + 1);
        const std::vector<int>& lit = r.shop->rollHistory();
        ASSERT_EQ(lit.size(), 15u);
        for (size_t i = 0; i < lit.size(); ++i) {
            EXPECT_TRUE(candidates.count(lit[i])) << i;
            if (i > 0) {
                EXPECT_NE(lit[i], lit[i - 1]) << i;
            }
        }
        EXPECT_TRUE(r.slot(0, lit[14]).isPurchased);
        EXPECT_NE(lit[13], lit[14]);
        EXPECT_EQ(r.shop->selectedItem.get(), &r.slot(0, lit[14]));
        EXPECT_FALSE(r.shown(r.shop->inputBlocker));
        EXPECT_EQ(r.log().count("Purchase"), 1);
        EXPECT_EQ(r.gs().cash, 0); // free
    }
}

// Mended: a pick paid with cash checks the cash itself, so a tap racing the button's refresh (or a
// call from code) buys nothing on credit.
TEST(ShopPick, CashBelowThePriceChargesAndPicksNothing) {
    for (int cash : {0, 499}) {
        SCOPED_TRACE(cash);
        ShopRig r({.cash = cash});
        r.open();
        EXPECT_FALSE(r.cashButtonOn());
        EXPECT_TRUE(r.shown(r.shop->randomCashTint));
        r.shop->RandomSelect(false);
        r.run(4);
        EXPECT_EQ(r.gs().cash, cash);
        EXPECT_EQ(purchasedCount(r, 0), 1);
        EXPECT_FALSE(r.log().contains("Purchase"));
        EXPECT_EQ(r.store().saveCount(), 0);
    }
}

TEST(ShopPick, TheCashButtonFollowsTheCounter) {
    ShopRig r({.cash = 600});
    r.open();
    EXPECT_TRUE(r.cashButtonOn());
    EXPECT_FALSE(r.shown(r.shop->randomCashTint));
    r.shop->RandomSelect(false);
    EXPECT_EQ(r.gs().cash, 100);
    EXPECT_FALSE(r.cashButtonOn());
    r.run(4);
    r.h.ui->UpdateCash(400, 0.5f, false); // the count's end refreshes the button
    EXPECT_FALSE(r.cashButtonOn());
    r.run(0.6);
    EXPECT_TRUE(r.cashButtonOn());
    EXPECT_FALSE(r.shown(r.shop->randomCashTint));
}

// The ads' reward picks in whichever tab is open, free.
TEST(ShopPick, AFreePickUsesTheOpenTab) {
    ShopRig r({.cash = 50});
    r.open();
    r.shop->SelectTab(1);
    r.shop->RandomSelect(true);
    r.run(3.9);
    EXPECT_EQ(purchasedCount(r, 1), 2);
    EXPECT_EQ(purchasedCount(r, 0), 1);
    EXPECT_EQ(r.gs().cash, 50);
    EXPECT_EQ(std::count(r.gs().unlockedFlowers.begin(), r.gs().unlockedFlowers.end(), 1), 2);
    EXPECT_EQ(r.gs().unlockedVines, (std::vector<int>{1, 0, 0, 0}));
}

// A roll buys in the tab it began in, whatever the player opens meanwhile: another tab, or the shop
// closed and opened again (which would show tab 0), or a reward rolling while the shop is closed.
TEST(ShopPick, ARollBuysInTheTabItBeganIn) {
    struct Case {
        const char* name;
        bool closedAtStart;
        std::function<void(ShopRig&)> midRoll;
    };
    const std::vector<Case> cases{
        {"another tab opened", false, [](ShopRig& r) { r.shop->SelectTab(0); }},
        {"closed and opened again", false,
         [](ShopRig& r) {
             r.shop->DeactivateShop();
             r.run(0.3);
             r.shop->ActivateShop();
             EXPECT_EQ(r.shop->shopTypeID, 1) << "the rolling tab shows";
         }},
        {"rolled while closed, then opened", true, [](ShopRig& r) { r.shop->ActivateShop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopRig r({.cash = 50});
        r.open();
        r.shop->SelectTab(1);
        if (c.closedAtStart) {
            r.shop->DeactivateShop();
            r.run(0.3);
        }
        r.shop->RandomSelect(true);
        r.run(1);
        c.midRoll(r);
        r.run(3);
        ASSERT_FALSE(r.shop->rolling());
        EXPECT_EQ(std::count(r.gs().unlockedFlowers.begin(), r.gs().unlockedFlowers.end(), 1), 2);
        EXPECT_EQ(r.gs().unlockedVines, (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(purchasedCount(r, 0), 1);
        EXPECT_EQ(purchasedCount(r, 1), 2);
        EXPECT_EQ(r.stored("UnlockedVines"), (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(r.stored("UnlockedFlowers"), r.gs().unlockedFlowers);
        // The bought flower is the one selected, so Use puts a flower to use.
        ASSERT_NE(r.shop->selectedItem.get(), nullptr);
        int bought = r.shop->selectedItem->slotID;
        EXPECT_EQ(r.gs().unlockedFlowers[size_t(bought)], 1);
        r.shop->Use();
        EXPECT_EQ(r.gs().flowerID, bought);
        EXPECT_EQ(r.gs().vineID, 0);
    }
}

// A kill at any frame of a paid pick finds the price and the item together: a save during the roll
// (a pause) stores the cash as before the pick, the buy's own save the price with the item.
TEST(ShopPick, ASaveDuringAPaidRollStoresTheCashAsBeforeIt) {
    ShopRig r({.cash = 600});
    r.run(1.1); // pauses save from here on
    r.open();
    r.shop->RandomSelect(false);
    EXPECT_EQ(r.gs().cash, 100);
    std::vector<std::pair<int, long>> moments; // stored cash and unlocked vines, each change in order
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 60) r.h.rig.world().sendApplicationPause(true);
        r.h.rig.frames(1);
        if (!r.store().saved().count("Cash")) continue;
        std::vector<int> vines = r.stored("UnlockedVines");
        std::pair<int, long> now{r.store().getInt("Cash"), std::count(vines.begin(), vines.end(), 1)};
        if (moments.empty() || moments.back() != now) moments.push_back(now);
    }
    ASSERT_FALSE(r.shop->rolling());
    EXPECT_EQ(moments, (std::vector<std::pair<int, long>>{{600, 1}, {100, 2}}));
    EXPECT_EQ(r.gs().cash, 100);
}

// A reward paid out during a roll waits for it rather than lighting the same slots twice over.
TEST(ShopPick, APickDuringARollWaitsForIt) {
    ShopRig r;
    r.open();
    r.shop->RandomSelect(true);
    r.run(1);
    r.shop->RandomSelect(true);
    r.run(2.7);
    EXPECT_EQ(purchasedCount(r, 0), 2);
    r.run(3.9);
    EXPECT_EQ(purchasedCount(r, 0), 3);
    EXPECT_EQ(r.log().count("Purchase"), 2);
}

// Without an ad network (or its ad controller) the ad pick reads "not ready"; the button follows the
// rewarded unit within the 0.2 s check.
TEST(ShopPick, TheAdPickFollowsTheRewardedUnit) {
    ShopRig r;
    r.open();
    r.run(0.25);
    EXPECT_FALSE(r.shop->getRandomAD->enabled());
    EXPECT_TRUE(r.shown(r.shop->randomADTint));
    r.shop->RandomSelectAD(); // nothing to show: only the report
    const auto* e = r.h.rig.headless().analytics().last("video_ads_started");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->stringParam("result"), "not_available");
    EXPECT_EQ(e->boolParam("connection"), false);
    EXPECT_EQ(e->stringParam("placement"), "get_item_in_store");

    auto ads = std::make_shared<ScriptedAds>();
    r.h.rig.world().setService<AdNetwork>(ads);
    SceneObject* holder = r.h.rig.world().createObject("Ads");
    ADController::Instance = holder->addComponent<ADController>()->handle<ADController>();
    ads->ready.insert("BonusAD");
    r.run(0.25);
    EXPECT_TRUE(r.shop->getRandomAD->enabled());
    EXPECT_FALSE(r.shown(r.shop->randomADTint));
    r.shop->RandomSelectAD();
    EXPECT_EQ(r.h.rig.headless().analytics().last("video_ads_started")->stringParam("result"), "success");
    ads->ready.clear();
    r.run(0.25);
    EXPECT_FALSE(r.shop->getRandomAD->enabled());
    EXPECT_TRUE(r.shown(r.shop->randomADTint));
    ADController::Instance.reset();
}

// ---- Putting an item to use ----

TEST(ShopUse, ChangesOnlyTheOpenTabsItemAndCheckAndTheNextSeedsGrowIt) {
    ShopRig r({.vines = {1, 1, 0, 0}, .flowers = {1, 0, 1, 0}});
    auto* db = r.h.rig.world().service<AssetDatabase>();
    GameSession& gs = r.gs();
    gs.flowerGO = {db->templateByName("Flower_Daisy"), db->templateByName("Flower_Tulip"),
                   db->templateByName("Flower_Rose"), db->templateByName("Flower_Bluebell")};
    auto* shooter = r.h.rig.world().createObject("Gun")->addComponent<ProjectileShooter>();
    r.run(0.05);
    EXPECT_EQ(gs.shooter.get(), shooter);
    r.open();
    r.shop->SelectTab(1);
    ShopSlot& rose = r.slot(1, 2);
    r.shop->SelectItem(rose);
    ASSERT_TRUE(r.shown(r.shop->use));
    glm::vec3 useScale = r.shop->use->localScale();
    r.shop->Use();
    EXPECT_EQ(gs.flowerID, 2);
    EXPECT_EQ(gs.vineID, 0);
    EXPECT_EQ(gs.tombTreeID, 0);
    EXPECT_TRUE(rose.isUsed);
    EXPECT_TRUE(r.shown(rose.check));
    EXPECT_FALSE(r.shown(r.slot(1, 0).check));
    EXPECT_TRUE(r.slot(0, 0).isUsed); // the other tabs keep theirs
    EXPECT_TRUE(r.slot(2, 0).isUsed);
    EXPECT_EQ(r.shop->selectedItem.get(), nullptr);
    EXPECT_EQ(shooter->leaveObjSecondary, gs.flowerGO[2]);
    EXPECT_EQ(r.store().getInt("ActiveFlower"), 2);
    EXPECT_EQ(r.store().getInt("ActiveVine"), 0);
    EXPECT_EQ(r.stored("UnlockedFlowers"), (std::vector<int>{1, 0, 1, 0}));

    r.shop->Use(); // a second tap while the control shrinks away changes nothing
    EXPECT_EQ(gs.flowerID, 2);
    r.run(0.25);
    EXPECT_FALSE(r.shown(r.shop->use));
    EXPECT_EQ(r.shop->use->localScale(), useScale);
    EXPECT_FLOAT_EQ(r.shop->buttonCanv->alpha, 0);
}

// ---- Stored progress that doesn't fit ----

// Mended: a short unlocked list counts its missing items as locked and the next save writes one
// entry per item; an active item without a slot shows item 0 in use. One log line tells it.
TEST(ShopStoredProgress, ShortListsAndActiveItemsWithoutSlots) {
    ShopRig r({.vines = {1}, .vineID = 7});
    EXPECT_EQ(r.log().lines().size() > 0, true);
    int warnings = 0;
    for (auto& l : r.log().lines())
        warnings += l.text.find("Stored progress does not fit the shop") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    r.open();
    EXPECT_TRUE(r.shown(r.slot(0, 0).check));
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(r.slot(0, i).isPurchased);
        EXPECT_TRUE(r.shown(r.slot(0, i).tint));
    }
    r.shop->RandomSelect(true);
    r.run(3.9);
    std::vector<int> saved = r.stored("UnlockedVines");
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), 1), 2);
    EXPECT_EQ(r.gs().vineID, 7); // untouched until the player puts something to use
}

// ---- Direct purchase (kept, though no flow opens it) ----

// Mended: it pays the slot's price, refuses when the cash is short, records the unlock and saves.
TEST(ShopBuy, PaysThePriceRefusesWhenShortAndSaves) {
    ShopRig r({.cash = 400});
    r.open();
    ShopSlot& slot = r.slot(0, 1);
    r.shop->SelectItem(slot);
    r.shop->Buy();
    EXPECT_FALSE(slot.isPurchased);
    EXPECT_EQ(r.gs().cash, 400);
    EXPECT_EQ(r.store().saveCount(), 0);
    r.gs().cash = 700;
    r.shop->Buy();
    EXPECT_TRUE(slot.isPurchased);
    EXPECT_EQ(r.gs().cash, 200);
    EXPECT_EQ(r.stored("UnlockedVines"), (std::vector<int>{1, 1, 0, 0}));
    r.shop->Buy(); // bought already
    EXPECT_EQ(r.gs().cash, 200);
}

// ---- The reward card ----

// A pick ends with a card naming the bought item, with its picture; it eases in, stays a moment and
// eases out. Put to use later, the item is not "in use" yet when it is bought.
TEST(ShopRewardCard, APickIsConfirmedByNameAndPicture) {
    ShopRig r({.vines = {1, 1, 1, 0}});
    RewardCard& card = *r.shop->rewardCard;
    r.open();
    r.shop->RandomSelect(true); // one candidate: bought at once
    ASSERT_TRUE(card.showing());
    EXPECT_EQ(card.message->text, "Crystal vine unlocked");
    EXPECT_EQ(card.picture->picture, "item_Vine_Crystal");
    float& alpha = card.panel->alpha;
    r.run(0.1);
    EXPECT_GT(alpha, 0.05f);
    EXPECT_LT(alpha, 0.95f); // easing in, not popped
    r.run(0.4);
    EXPECT_FLOAT_EQ(alpha, 1);
    EXPECT_NEAR(card.panel->object().localScale().x, 1, 1e-4f);
    r.run(1.8); // 2.3 s in: still held
    EXPECT_TRUE(card.showing());
    EXPECT_FLOAT_EQ(alpha, 1);
    r.run(0.4);
    EXPECT_LT(alpha, 0.95f); // easing out
    r.run(0.3);
    EXPECT_FALSE(card.showing());
}

// What the card says and shows: the item's name, "now in use" exactly when it is the tab's active
// item, a picture given in place of the slot's, and a name for an item the shop has no slot for.
TEST(ShopRewardCard, SaysWhatWasUnlockedAndWhetherItIsInUse) {
    struct Case {
        int tab, id, active;
        const char* picture;
        const char* text;
        const char* shows;
    };
    const char* dash = " \u2014 now in use";
    for (const Case& c : {Case{2, 4, 4, "", "Cherry tree unlocked", "item_Tomb_Cherry"},
                          Case{2, 4, 0, "", "Cherry tree unlocked", "item_Tomb_Cherry"},
                          Case{2, 3, 3, "bonus_Willow", "Willow tree unlocked", "bonus_Willow"},
                          Case{1, 2, 2, "", "Rose unlocked", "item_Flower_Rose"},
                          Case{2, 9, 9, "bonus_Birch", "A new tree unlocked", "bonus_Birch"}}) {
        SCOPED_TRACE(c.text);
        ShopRig r;
        (c.tab == 1 ? r.gs().flowerID : r.gs().tombTreeID) = c.active;
        r.shop->ConfirmUnlocked(c.tab, c.id, c.picture);
        RewardCard& card = *r.shop->rewardCard;
        EXPECT_EQ(card.message->text, std::string(c.text) + (c.active == c.id ? dash : ""));
        EXPECT_EQ(card.picture->picture, c.shows);
    }
}

// A second reward while a card shows takes the card over and stays its own full time.
TEST(ShopRewardCard, ASecondRewardTakesTheCardOver) {
    ShopRig r;
    RewardCard& card = *r.shop->rewardCard;
    r.shop->ConfirmUnlocked(0, 1);
    r.run(2.6); // the first is easing out
    ASSERT_TRUE(card.showing());
    r.shop->ConfirmUnlocked(1, 3);
    EXPECT_EQ(card.message->text, "Bluebell unlocked");
    r.run(2.3);
    EXPECT_TRUE(card.showing());
    EXPECT_FLOAT_EQ(card.panel->alpha, 1);
    r.run(0.6);
    EXPECT_FALSE(card.showing());
}

} // namespace bramble::testing
