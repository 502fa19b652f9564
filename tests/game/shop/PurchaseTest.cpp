// Buying upgrade levels in the shop, the shop zone and its screen, the buy-car offer
// and the car purchase.
#include "game/economy/UpgradeCatalogue.h"
#include "platform/core/Transform.h"
#include "tests/game/shop/ShopFixture.h"

namespace shop_test {
namespace {

namespace cat = game::UpgradeCatalogue;

// One level of each track bought with plenty of money (template multipliers 20 and 30).
struct BuyCase {
    int track;
    // The store key of the track's level. For the income track this is "incomeIndex", which is
    // separate from "Income", the key that holds the payment itself.
    const char* key;
    float price;            // the level-0 price
    const char* nextLabel;  // the label afterwards
};

TEST_F(ShopWorld, ABoughtLevelIsChargedStoredAppliedLitAndRepriced) {
    const BuyCase cases[] = {
        {cat::TyreDamage, "damageIndex", 60, "$140"},
        {cat::TyreDamageArea, "damageAreaIndex", 60, "$140"},
        {cat::BodySpeed, "speedIndex", 60, "$140"},
        {cat::BodyIncome, "incomeIndex", 60, "$140"},
        {cat::FuelCapacity, "fuelCapacityIndex", 120, "$270"},
        {cat::FuelConsume, "fuelConsumeIndex", 120, "$270"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        fresh();
        engine::log::clearRecent();
        ASSERT_TRUE(load(1000));
        enterZone();
        shop->SectionThree();  // shows the fuel panel (its buttons build their pips)
        shop->SectionOne();
        if (c.track >= cat::BodySpeed)
            c.track >= cat::FuelCapacity ? shop->SectionThree() : shop->SectionTwo();
        const float force = car().destructionForce(0), r = radius(0, 1), gas = status->Gas;
        const float tank = status->CurrentGas, cost = basics->gasCost, speed = status->currentSpeed;

        press(c.track);

        EXPECT_FLOAT_EQ(status->currentPoints, 1000 - c.price);
        EXPECT_FLOAT_EQ(store().getFloat("playerMoney"), 1000 - c.price);
        EXPECT_EQ(shop->level(c.track), 1);
        EXPECT_EQ(store().getInt(c.key), 1);
        EXPECT_EQ(litPips(c.track), 1);
        EXPECT_TRUE(sameColor(upgrade(c.track)->pipColor(0), game::ButtonUpgrade::litColor()));
        EXPECT_EQ(label(c.track), c.nextLabel);
        // A bought level writes no log line: "comprado" is the ground areas' line, not the shop's.
        EXPECT_EQ(engine::log::countRecent("comprado"), 0);
        EXPECT_EQ(engine::log::countRecent("acabou o dinheiro"), 0);
        EXPECT_EQ(haptics(), 1);
        // The effect of the track, and none of the others.
        EXPECT_FLOAT_EQ(car().destructionForce(0), force + (c.track == cat::TyreDamage ? 0.1f : 0.0f));
        EXPECT_FLOAT_EQ(car().destructionForce(1), force + (c.track == cat::TyreDamage ? 0.1f : 0.0f));
        EXPECT_FLOAT_EQ(radius(0, 1), r + (c.track == cat::TyreDamageArea ? 0.025f : 0.0f));
        const float scale = find("/Car/Model0/W0")->transform().localScale().y;
        EXPECT_FLOAT_EQ(scale, c.track == cat::TyreDamageArea ? 1.025f : 1.0f);
        EXPECT_FLOAT_EQ(status->currentSpeed, speed + (c.track == cat::BodySpeed ? 1.0f : 0.0f));
        EXPECT_EQ(store().getInt("Income"), c.track == cat::BodyIncome ? 2 : 0);
        EXPECT_FLOAT_EQ(status->Gas, gas + (c.track == cat::FuelCapacity ? 50.0f : 0.0f));
        EXPECT_FLOAT_EQ(status->CurrentGas, tank);  // the tank is not filled by a purchase
        EXPECT_FLOAT_EQ(basics->gasCost, cost - (c.track == cat::FuelConsume ? 0.25f : 0.0f));
    }
}

// 59.5 is half a unit below the cheapest first level (60), so all six tracks must refuse. A
// refusal logs and plays the feedback but leaves money, level, pips, label and store as they were.
TEST_F(ShopWorld, NotEnoughMoneyLogsAndChangesNothing) {
    for (int track = 0; track < cat::kTracks; ++track) {
        SCOPED_TRACE(track);
        fresh();
        engine::log::clearRecent();
        ASSERT_TRUE(load(59.5f));
        enterZone();
        shop->SectionThree();
        shop->SectionOne();
        const float force = car().destructionForce(0);
        press(track);
        EXPECT_EQ(engine::log::countRecent("acabou o dinheiro"), 1);
        EXPECT_TRUE(upgrade(track)->cannotBuyFeel.isPlaying());
        EXPECT_EQ(engine::log::countRecent("comprado"), 0);
        EXPECT_FLOAT_EQ(status->currentPoints, 59.5f);
        // The load sets the money without writing it to the store, so this key would appear only
        // if the refused purchase had saved something.
        EXPECT_FALSE(store().hasKey("playerMoney"));
        EXPECT_EQ(shop->level(track), 0);
        // hasKey tells a level that was never written from one written as 0, which reading the
        // number could not.
        EXPECT_FALSE(store().hasKey(cat::tracks[static_cast<size_t>(track)].key.name));
        EXPECT_EQ(litPips(track), 0);
        EXPECT_EQ(haptics(), 0);
        EXPECT_FLOAT_EQ(car().destructionForce(0), force);
        EXPECT_EQ(label(track), track >= cat::FuelCapacity ? "$120" : "$60");
    }
}

// The hook gets the level held before the purchase, counted from 0: two damage purchases give D0
// and D1, the first speed purchase gives S0. The second model is not in use and must record
// nothing.
TEST_F(ShopWorld, TyreDamageAndSpeedLevelsPlayTheModelsHookOfThatLevel) {
    ASSERT_TRUE(load(5000));
    enterZone();
    press(cat::TyreDamage);
    press(cat::TyreDamage);
    shop->SectionTwo();
    press(cat::BodySpeed);
    EXPECT_EQ(marks(0), "D0 D1 S0");
    EXPECT_EQ(marks(1), "");
}

// Guards the boundary of the money check: 60 against a price of 60 must pass and leave exactly 0.
// The purchase goes through without entering the zone or opening the body tab.
TEST_F(ShopWorld, MoneyExactlyEqualToThePriceBuys) {
    ASSERT_TRUE(load(60));
    press(cat::BodyIncome);
    EXPECT_EQ(shop->incomeIndex, 1);
    EXPECT_FLOAT_EQ(status->currentPoints, 0);
}

TEST_F(ShopWorld, FiveTyreDamageLevelsFinishTheTrack) {
    ASSERT_TRUE(load(5000));
    enterZone();
    float paid = 0;
    for (int i = 0; i < 5; ++i) {
        // Read before the press, because the purchase replaces it with the price of the next
        // level.
        paid += shop->prices[cat::TyreDamage];
        press(cat::TyreDamage);
    }
    EXPECT_FLOAT_EQ(paid, 60 + 140 + 220 + 300 + 380);
    EXPECT_FLOAT_EQ(status->currentPoints, 5000 - paid);
    // Five steps of 0.1 on a starting force of 1. The sum is built up in floats, so it is compared
    // with a tolerance.
    EXPECT_NEAR(car().destructionForce(0), 1.5f, 1e-5f);
    EXPECT_NEAR(car().destructionForce(1), 1.5f, 1e-5f);
    EXPECT_EQ(litPips(cat::TyreDamage), 5);
    EXPECT_EQ(label(cat::TyreDamage), "MAX");
    EXPECT_FALSE(button(cat::TyreDamage)->interactable());
    EXPECT_EQ(store().getInt("damageIndex"), 5);
    // Called past the end anyway: stops silently at the pip count.
    shop->ButtonTiresDamage(button(cat::TyreDamage));
    EXPECT_EQ(shop->damageIndex, 5);
    EXPECT_FLOAT_EQ(status->currentPoints, 5000 - paid);
    // Refreshing the labels keeps "MAX".
    exitZone();
    EXPECT_EQ(label(cat::TyreDamage), "MAX");
}

TEST_F(ShopWorld, TenFuelConsumeLevelsLowerTheBurnWithoutBound) {
    ASSERT_TRUE(load(50000));
    enterZone();
    shop->SectionThree();
    // Twelve presses on a ten-level track: the last two must change nothing. The ten levels cost
    // 7950 together, so money is never what stops them. The burn falls by 0.25 a level, from 5 to
    // 2.5.
    for (int i = 0; i < 12; ++i) press(cat::FuelConsume);
    EXPECT_FLOAT_EQ(basics->gasCost, 5 - 2.5f);
    EXPECT_EQ(shop->fuelConsumeIndex, 10);
    EXPECT_EQ(litPips(cat::FuelConsume), 10);
    EXPECT_EQ(label(cat::FuelConsume), "MAX");
    EXPECT_FALSE(button(cat::FuelConsume)->interactable());
    EXPECT_FALSE(shop->isBuyingNewCar);  // fuel tracks never offer a car
}

// With the model switched off, both tyre purchases must stop before any money is taken. Speed
// belongs to the player's status rather than to the wheels, so that purchase still costs 60 and
// raises 10 to 11.
TEST_F(ShopWorld, TyreUpgradesNeedAnActiveCarModelTheSpeedUpgradeDoesNot) {
    ASSERT_TRUE(load(1000));
    enterZone();
    find("/Car/Model0")->setActive(false);
    press(cat::TyreDamage);
    press(cat::TyreDamageArea);
    EXPECT_FLOAT_EQ(status->currentPoints, 1000);
    EXPECT_EQ(shop->damageIndex + shop->damageAreaIndex, 0);
    EXPECT_EQ(haptics(), 0);
    shop->SectionTwo();
    press(cat::BodySpeed);
    EXPECT_FLOAT_EQ(status->currentPoints, 940);
    EXPECT_FLOAT_EQ(status->currentSpeed, 11);
}

TEST_F(ShopWorld, ASpeedLevelBoughtInReserveTakesTheMoneyButAddsNoSpeed) {
    ASSERT_TRUE(load(1000));
    enterZone();
    // Set after the load and before the press, so the speed is still the base 10 when the level is
    // bought. Money and level move as usual; only the speed gain is withheld.
    status->isReserve = true;
    shop->SectionTwo();
    press(cat::BodySpeed);
    EXPECT_FLOAT_EQ(status->currentPoints, 940);
    EXPECT_EQ(shop->speedIndex, 1);
    EXPECT_FLOAT_EQ(status->currentSpeed, 10);
}

TEST_F(ShopWorld, TheZoneParksTheCarOpensTheScreenAndLeavingClosesIt) {
    ASSERT_TRUE(load());
    EXPECT_FALSE(active("/Shop/Screen"));
    EXPECT_FALSE(active("/Shop/BuyCam"));
    enterZone();
    EXPECT_TRUE(active("/Shop/Screen"));
    EXPECT_TRUE(active("/Shop/BuyCam"));
    EXPECT_FALSE(basics->CanMove());
    // 140 ticks of 1/60 s make about 2.33 s, enough for the glide to end with the car at the
    // zone's parking spot, here x = 0 and z = 0.
    for (int i = 0; i < 140; ++i) wp->tick(1.0f / 60.0f);  // past the 2.1 s glide
    const engine::Vector3 p = find("/Car")->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    // The close button gives the car back but leaves the screen to the zone exit.
    shop->CloseButton();
    EXPECT_TRUE(basics->CanMove());
    EXPECT_FALSE(active("/Shop/BuyCam"));
    EXPECT_FALSE(active("/Shop/Screen"));  // OnCloseUI hides it in this template
    // Entering again shows that the shop can be reopened after the close button, and gives the
    // exit below an open screen to close.
    enterZone();
    exitZone();
    EXPECT_FALSE(active("/Shop/Screen"));
    EXPECT_FALSE(active("/Shop/BuyCam"));
    EXPECT_TRUE(basics->CanMove());
}

TEST_F(ShopWorld, OthersThanThePlayerDoNotOpenTheShop) {
    ASSERT_TRUE(load());
    auto* stray = wp->createObject("Stray");
    auto* col = stray->addComponent<engine::BoxCollider>();
    // The handler is called directly with a collider that does not belong to the player, so the
    // result depends on its own check and not on a physics step.
    shop->onZoneEnter(*col);
    EXPECT_FALSE(active("/Shop/Screen"));
    EXPECT_TRUE(basics->CanMove());
}

TEST_F(ShopWorld, SectionTabsShowTheirPanelAndLockTheirOwnTab) {
    ASSERT_TRUE(load());
    enterZone();
    struct Case {
        int index;  // the tab pressed, 1 to 3
        bool tabs[3];
        bool panels[3];
    };
    // The order matters: each case presses a tab that the case before it left unlocked, and the
    // last one returns to the first tab.
    const Case cases[] = {{2, {true, false, true}, {false, true, false}},
                          {3, {true, true, false}, {false, false, true}},
                          {1, {false, true, true}, {true, false, false}}};
    const char* names[] = {"WheelSection", "BodySection", "FuelSection"};
    for (const auto& c : cases) {
        // Tab numbers start at 1 while the sections array starts at 0, hence the subtraction.
        shop->sections[static_cast<size_t>(c.index - 1)]->click();
        EXPECT_EQ(shop->SectionIndex(), c.index);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shop->sections[static_cast<size_t>(i)]->interactable(), c.tabs[i])
                << c.index << " tab " << i;
            EXPECT_EQ(active(panel(names[i])), c.panels[i]) << c.index << " panel " << i;
        }
    }
}

// Finishes the four tracks of the car by buying them.
void finishCar(ShopWorld& t) {
    // The four tracks must stay consecutive, from tyre damage to income, for this loop to cover
    // them. For the first car they cost 1100 each, so the caller needs at least 4400.
    for (int track = cat::TyreDamage; track <= cat::BodyIncome; ++track) {
        track < cat::BodySpeed ? t.shop->SectionOne() : t.shop->SectionTwo();
        for (int i = 0; i < 5; ++i) t.press(track);
    }
}

TEST_F(ShopWorld, FinishingTheCarsFourTracksOffersTheNextCar) {
    ASSERT_TRUE(load(100000));
    enterZone();
    finishCar(*this);
    EXPECT_TRUE(shop->isBuyingNewCar);
    EXPECT_TRUE(active(panel("BuyCarPanel")));
    EXPECT_FALSE(active(panel("WheelSection/WheelContent")));
    // Checks the content's own switch rather than whether it is visible, since the wheel and body
    // panels are not open together.
    EXPECT_FALSE(find(panel("BodySection/BodyContent"))->activeSelf());
    // Both of the first tabs show the offer; the fuel tab hides it.
    shop->SectionThree();
    EXPECT_FALSE(active(panel("BuyCarPanel")));
    shop->SectionOne();
    EXPECT_TRUE(active(panel("BuyCarPanel")));
    EXPECT_EQ(find(panel("BuyCarPanel/Buy/PriceText"))->getComponent<engine::TextLabel>()->getText(),
              "$1000");
}

// The offer waits for all four of the car's tracks: with three finished and the fourth one
// level short, bought or restored, the wheel and body content stay and the last level can
// still be bought, which then brings the offer.
TEST_F(ShopWorld, TheOfferWaitsUntilTheLastLevelOfEachOfTheCarsTracks) {
    // Eight cases: each of the four tracks is left one level short, once by buying and once by
    // restoring, because the offer is decided on both paths.
    for (bool restored : {false, true}) {
        for (int shortTrack = cat::TyreDamage; shortTrack <= cat::BodyIncome; ++shortTrack) {
            SCOPED_TRACE(testing::Message() << (restored ? "restored" : "bought") << ", track " << shortTrack
                                            << " one level short");
            fresh();
            // The levels go into the store before the load, so the shop must work out the offer
            // from the restored values without any purchase.
            if (restored)
                for (int track = cat::TyreDamage; track <= cat::BodyIncome; ++track)
                    store().setInt(cat::tracks[static_cast<size_t>(track)].key.name,
                                   track == shortTrack ? 4 : 5);
            ASSERT_TRUE(load(100000));
            enterZone();
            if (!restored)
                for (int track = cat::TyreDamage; track <= cat::BodyIncome; ++track) {
                    track < cat::BodySpeed ? shop->SectionOne() : shop->SectionTwo();
                    for (int i = 0; i < (track == shortTrack ? 4 : 5); ++i) press(track);
                }
            EXPECT_EQ(shop->level(shortTrack), 4);
            EXPECT_FALSE(shop->isBuyingNewCar);
            shop->SectionOne();
            EXPECT_TRUE(active(panel("WheelSection/WheelContent")));
            EXPECT_FALSE(active(panel("BuyCarPanel")));
            shop->SectionTwo();
            EXPECT_TRUE(active(panel("BodySection/BodyContent")));
            EXPECT_FALSE(active(panel("BuyCarPanel")));
            // The label must still show a price, here $380 for the fifth level: 60 x 5 + 4 x 20.
            EXPECT_NE(label(shortTrack), "MAX");
            // The missing level is for sale, and buying it brings the offer.
            shortTrack < cat::BodySpeed ? shop->SectionOne() : shop->SectionTwo();
            // Stops here if the content is hidden, since a press on a hidden button would prove
            // nothing about the level being for sale.
            ASSERT_TRUE(active(panel(shortTrack < cat::BodySpeed ? "WheelSection/WheelContent"
                                                                 : "BodySection/BodyContent")));
            press(shortTrack);
            EXPECT_EQ(shop->level(shortTrack), 5);
            EXPECT_EQ(label(shortTrack), "MAX");
            EXPECT_TRUE(shop->isBuyingNewCar);
            EXPECT_TRUE(active(panel("BuyCarPanel")));
            EXPECT_FALSE(active(panel("WheelSection/WheelContent")));
        }
    }
}

TEST_F(ShopWorld, BuyingTheCarResetsTheCarsTracksOnlyAndSwitchesTheModel) {
    ASSERT_TRUE(load(100000));
    enterZone();
    shop->SectionThree();
    for (int i = 0; i < 10; ++i) press(cat::FuelCapacity);
    press(cat::FuelConsume);
    finishCar(*this);
    const float money = status->currentPoints;
    // Adds speed that no upgrade gave: 10 + 5 levels + 3 = 18. Taking back only the bought levels
    // would leave 13, so the check for 10 below proves a return to the base speed.
    status->AddSpeed(3);

    // Fires the button's own event, so the scene's wiring to the purchase is tested too.
    find(panel("BuyCarPanel/Buy"))->getComponent<engine::Button>()->onClick.invoke();

    EXPECT_FLOAT_EQ(status->currentPoints, money - 1000);
    EXPECT_EQ(store().getInt("BuyCarPrice"), 1500);
    EXPECT_EQ(find(panel("BuyCarPanel/Buy/PriceText"))->getComponent<engine::TextLabel>()->getText(),
              "$1500");
    // The index counts cars bought, so 1 means car number 2, which doubles the first-level prices
    // to 60 x 2 = 120.
    EXPECT_EQ(store().getInt("indexBuyCar"), 1);
    EXPECT_FALSE(modelOn(0));
    EXPECT_TRUE(modelOn(1));
    EXPECT_FLOAT_EQ(status->currentSpeed, 10);  // back to the base speed
    EXPECT_FALSE(shop->isBuyingNewCar);
    EXPECT_FALSE(find(panel("BuyCarPanel"))->activeSelf());
    EXPECT_TRUE(find(panel("WheelSection/WheelContent"))->activeSelf());
    EXPECT_TRUE(find(panel("BodySection/BodyContent"))->activeSelf());
    for (int track = cat::TyreDamage; track <= cat::BodyIncome; ++track) {
        EXPECT_EQ(shop->level(track), 0);
        EXPECT_EQ(store().getInt(cat::tracks[static_cast<size_t>(track)].key.name), 0);
        // The levels are written back as 0, not erased.
        EXPECT_TRUE(store().hasKey(cat::tracks[static_cast<size_t>(track)].key.name));
        EXPECT_EQ(litPips(track), 0);
        EXPECT_EQ(label(track), "$120");  // car number 2
        EXPECT_TRUE(button(track)->interactable());
    }
    // Kept: income, the fuel levels with their labels and effects.
    EXPECT_EQ(store().getInt("Income"), 10);
    EXPECT_EQ(store().getInt("fuelCapacityIndex"), 10);
    EXPECT_EQ(store().getInt("fuelConsumeIndex"), 1);
    EXPECT_EQ(label(cat::FuelCapacity), "MAX");
    EXPECT_EQ(label(cat::FuelConsume), "$270");
    // Ten capacity levels of 50 on a starting 100, kept across the change of car.
    EXPECT_FLOAT_EQ(status->Gas, 600);
    // The new model's wheels are as the scene made them; the old ones keep their upgrades.
    EXPECT_FLOAT_EQ(car().destructionForce(0), 1.0f);
    EXPECT_FLOAT_EQ(radius(1, 0), 0.4f);
    // Five area levels of 0.025 on 0.4, still on the model that was left behind.
    EXPECT_NEAR(radius(0, 0), 0.525f, 1e-5f);
}

TEST_F(ShopWorld, TheCarPurchaseNeedsTheMoneyAndAModelToSwitchTo) {
    ASSERT_TRUE(load(999));
    // The purchase checks the money itself and does not ask whether the four tracks are finished.
    // At 999 it is one short of the first price, so nothing may be stored.
    shop->BuyNewCar();
    EXPECT_FALSE(store().hasKey("indexBuyCar"));
    EXPECT_FLOAT_EQ(status->currentPoints, 999);
    EXPECT_TRUE(modelOn(0));
    status->AddPoints(1);  // exactly the price
    shop->BuyNewCar();
    EXPECT_EQ(store().getInt("indexBuyCar"), 1);
    EXPECT_FLOAT_EQ(status->currentPoints, 0);
    // The scene has three models: a third car has no model to switch to, so nothing is charged.
    status->AddPoints(5000);
    shop->BuyNewCar();
    EXPECT_EQ(store().getInt("indexBuyCar"), 2);
    EXPECT_TRUE(modelOn(2));
    shop->BuyNewCar();
    EXPECT_EQ(store().getInt("indexBuyCar"), 2);
    // Only the second car's 1500 has gone; the refused third purchase took nothing.
    EXPECT_FLOAT_EQ(status->currentPoints, 5000 - 1500);
    EXPECT_EQ(faults("no car model 3 to buy"), 1);
    // Above index 8 the purchase refuses silently.
    store().setInt("indexBuyCar", 9);
    shop->BuyNewCar();
    EXPECT_EQ(store().getInt("indexBuyCar"), 9);
}

}  // namespace
}  // namespace shop_test
