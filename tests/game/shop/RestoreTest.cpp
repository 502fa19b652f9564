// The restore at scene start: the stored car model, levels with their effects, pips,
// prices, "MAX" labels and the buy-car offer, through the arena manager's call of
// the shop's LoadGame before the shop's own start hides its screen.
#include "game/economy/UpgradeCatalogue.h"
#include "tests/game/shop/ShopFixture.h"

#include <cmath>
#include <limits>

namespace shop_test {
namespace {

namespace cat = game::UpgradeCatalogue;

TEST_F(ShopWorld, AnEmptyStoreStartsWithModelZeroAndTheLevelZeroPrices) {
    ASSERT_TRUE(load());
    EXPECT_TRUE(modelOn(0));
    EXPECT_FALSE(modelOn(1));
    EXPECT_FALSE(modelOn(2));
    for (int track = 0; track < cat::kTracks; ++track) {
        EXPECT_FLOAT_EQ(shop->prices[static_cast<size_t>(track)],
                        track >= cat::FuelCapacity ? 120.0f : 60.0f);
        EXPECT_EQ(shop->level(track), 0);
    }
    EXPECT_EQ(litPips(cat::TyreDamage), 0);
    EXPECT_EQ(upgrade(cat::TyreDamage)->pipCount(), 5);
    EXPECT_FALSE(shop->isBuyingNewCar);
    EXPECT_FALSE(active("/Shop/Screen"));
    EXPECT_EQ(find(panel("BuyCarPanel/Buy/PriceText"))->getComponent<engine::TextLabel>()->getText(),
              "$1000");
    EXPECT_EQ(faults("/Shop"), 0);
}

TEST_F(ShopWorld, StoredTyreDamageIsReappliedWithPipsAndMaxButtonStaysEnabled) {
    store().setInt("damageIndex", 5);
    ASSERT_TRUE(load());
    EXPECT_NEAR(car().destructionForce(0), 1.5f, 1e-5f);
    EXPECT_NEAR(car().destructionForce(1), 1.5f, 1e-5f);
    EXPECT_EQ(shop->damageIndex, 5);
    EXPECT_EQ(litPips(cat::TyreDamage), 5);
    EXPECT_EQ(label(cat::TyreDamage), "MAX");
    EXPECT_TRUE(button(cat::TyreDamage)->interactable());
    EXPECT_FALSE(shop->isBuyingNewCar);  // the other three tracks are open
    EXPECT_EQ(marks(0), "D0 D1 D2 D3 D4");
}

TEST_F(ShopWorld, StoredLevelsOfEveryTrackAreReappliedAfterTheStatsStarted) {
    store().setInt("damageAreaIndex", 2);
    store().setInt("speedIndex", 3);
    store().setInt("incomeIndex", 1);
    store().setInt("fuelCapacityIndex", 3);
    store().setInt("fuelConsumeIndex", 4);
    ASSERT_TRUE(load());
    EXPECT_NEAR(radius(0, 0), 0.45f, 1e-5f);
    EXPECT_NEAR(find("/Car/Model0/W1")->transform().localScale().x, 1.05f, 1e-5f);
    // The stats had started: their start would otherwise have set the speed back to 10.
    EXPECT_FLOAT_EQ(status->currentSpeed, 13);
    EXPECT_EQ(marks(0), "S0 S1 S2");
    EXPECT_FLOAT_EQ(status->Gas, 250);
    EXPECT_FLOAT_EQ(status->CurrentGas, 250);  // the restored tank is full
    EXPECT_FLOAT_EQ(basics->gasCost, 4);
    EXPECT_EQ(store().getInt("Income"), 0);  // income levels only light pips
    // The body and fuel panels were shown around their restore, so their pips exist and are lit,
    // and are hidden again afterwards.
    EXPECT_EQ(litPips(cat::BodySpeed), 3);
    EXPECT_EQ(litPips(cat::BodyIncome), 1);
    EXPECT_EQ(litPips(cat::FuelCapacity), 3);
    EXPECT_EQ(litPips(cat::FuelConsume), 4);
    EXPECT_EQ(upgrade(cat::FuelConsume)->pipCount(), 10);
    EXPECT_FALSE(find(panel("BodySection"))->activeSelf());
    EXPECT_FALSE(find(panel("FuelSection"))->activeSelf());
    enterZone();
    EXPECT_EQ(label(cat::FuelCapacity), "$570");  // 480 + 3 x 30
    EXPECT_EQ(label(cat::BodySpeed), "$300");     // 240 + 3 x 20
}

// No play stores a level past a track's last one; a hand-edited store may. The restore stops at
// the last level (re-applying more would change nothing a player sees, and 2^31 passes hang
// the start), reports it, and prices the next level without overflow.
TEST_F(ShopWorld, StoredLevelsPastTheLastAreRestoredUpToTheLastAndReported) {
    constexpr int kHuge = std::numeric_limits<int>::max();
    store().setInt("damageIndex", kHuge);
    store().setInt("fuelConsumeIndex", 11);
    store().setInt("speedIndex", 6);
    ASSERT_TRUE(load());
    EXPECT_EQ(shop->damageIndex, 5);
    EXPECT_NEAR(car().destructionForce(0), 1.5f, 1e-5f);  // five levels of + 0.1
    EXPECT_EQ(litPips(cat::TyreDamage), 5);
    EXPECT_EQ(label(cat::TyreDamage), "MAX");
    EXPECT_EQ(shop->fuelConsumeIndex, 10);
    EXPECT_FLOAT_EQ(basics->gasCost, 2.5f);  // 5 - 10 x 0.25
    EXPECT_EQ(shop->speedIndex, 5);
    EXPECT_FLOAT_EQ(status->currentSpeed, 15);
    EXPECT_EQ(engine::log::countRecent(
                  "shop: stored damageIndex 2147483647 is above the track's last level 5; restoring 5"),
              1);
    EXPECT_EQ(engine::log::countRecent(
                  "shop: stored fuelConsumeIndex 11 is above the track's last level 10; restoring 10"),
              1);
    // The price comes from the stored level: the formula's value, positive and finite.
    EXPECT_FLOAT_EQ(shop->prices[cat::TyreDamage], static_cast<float>(60.0 * (kHuge + 1.0) + 20.0 * kHuge));
    // The pip-only restore stops at the last pip too.
    fresh();
    store().setInt("damageIndex", kHuge);
    ASSERT_TRUE(load());
    for (int t = 0; t < cat::kTracks; ++t) shop->level(t) = 0;
    shop->UpdateBalls();
    EXPECT_EQ(shop->damageIndex, 5);
    EXPECT_EQ(litPips(cat::TyreDamage), 5);
}

TEST_F(ShopWorld, AHugeStoredCarIndexFallsBackToModelZeroAndPricesStayPositive) {
    store().setInt("indexBuyCar", std::numeric_limits<int>::max());
    store().setInt("BuyCarPrice", std::numeric_limits<int>::max() - 100);
    ASSERT_TRUE(load(3e9f));
    EXPECT_TRUE(modelOn(0));
    EXPECT_FALSE(modelOn(1));
    for (int track = cat::TyreDamage; track <= cat::BodyIncome; ++track) {
        EXPECT_GT(shop->prices[static_cast<size_t>(track)], 1e11f) << track;
        EXPECT_TRUE(std::isfinite(shop->prices[static_cast<size_t>(track)]));
    }
    // Past the last buyable index no car is sold, whatever the money.
    shop->BuyNewCar();
    EXPECT_FLOAT_EQ(status->currentPoints, 3e9f);
    EXPECT_EQ(store().getInt("indexBuyCar"), std::numeric_limits<int>::max());
}

TEST_F(ShopWorld, TheNextCarPriceStopsAtTheLargestIntegerInsteadOfWrapping) {
    store().setInt("indexBuyCar", 0);
    store().setInt("BuyCarPrice", std::numeric_limits<int>::max() - 100);
    ASSERT_TRUE(load(3e9f));
    shop->BuyNewCar();
    EXPECT_TRUE(modelOn(1));
    EXPECT_EQ(store().getInt("BuyCarPrice"), std::numeric_limits<int>::max());
}

TEST_F(ShopWorld, NonFiniteStoredMoneyStartsAtTheConfiguredPoints) {
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        fresh();
        store().setFloat("playerMoney", bad);
        ASSERT_TRUE(load(40));
        EXPECT_FLOAT_EQ(status->currentPoints, 40);
    }
}

TEST_F(ShopWorld, TheStoredCarModelIsSwitchedOnWithItsPrices) {
    store().setInt("indexBuyCar", 2);
    ASSERT_TRUE(load());
    EXPECT_FALSE(modelOn(0));
    EXPECT_FALSE(modelOn(1));
    EXPECT_TRUE(modelOn(2));
    EXPECT_EQ(car().controller()->gameObject()->name(), "Model2");
    EXPECT_FLOAT_EQ(status->currentSpeed, 10);
    enterZone();  // the labels show the prices from the zone on
    EXPECT_EQ(label(cat::BodyIncome), "$180");
    EXPECT_EQ(label(cat::FuelConsume), "$120");
}

TEST_F(ShopWorld, AStoredCarIndexWithoutAModelFallsBackToModelZero) {
    store().setInt("indexBuyCar", 7);
    ASSERT_TRUE(load());
    EXPECT_TRUE(modelOn(0));
    EXPECT_FALSE(modelOn(1));
    EXPECT_FALSE(modelOn(2));
    EXPECT_EQ(faults("stored indexBuyCar 7 has no car model"), 1);
}

struct OfferCase {
    int indexBuyCar;
    bool offer;
    bool wheelContent;
    bool bodyContent;
};

TEST_F(ShopWorld, FinishedCarTracksBringTheOfferBackAtStart) {
    const OfferCase cases[] = {
        {0, true, false, false}, {2, true, false, false}, {5, true, false, false}, {6, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.indexBuyCar);
        fresh();
        for (const char* key : {"damageIndex", "damageAreaIndex", "speedIndex", "incomeIndex"})
            store().setInt(key, 5);
        store().setInt("indexBuyCar", c.indexBuyCar);
        // A scene with enough models for the stored index.
        ASSERT_TRUE(load());
        EXPECT_EQ(shop->isBuyingNewCar, c.offer);
        EXPECT_EQ(find(panel("WheelSection/WheelContent"))->activeSelf(), c.wheelContent);
        EXPECT_EQ(find(panel("BodySection/BodyContent"))->activeSelf(), c.bodyContent);
        enterZone();
        EXPECT_EQ(active(panel("BuyCarPanel")), c.offer);
        for (int track = cat::TyreDamage; track <= cat::BodyIncome; ++track) EXPECT_EQ(label(track), "MAX");
    }
}

TEST_F(ShopWorld, TheStoredCarPriceIsShownAndChargedAfterARestart) {
    store().setInt("indexBuyCar", 1);
    store().setInt("BuyCarPrice", 1500);
    ASSERT_TRUE(load(1500));
    EXPECT_EQ(find(panel("BuyCarPanel/Buy/PriceText"))->getComponent<engine::TextLabel>()->getText(),
              "$1500");
    EXPECT_TRUE(modelOn(1));
    shop->BuyNewCar();
    EXPECT_FLOAT_EQ(status->currentPoints, 0);
    EXPECT_EQ(store().getInt("BuyCarPrice"), 2000);
    EXPECT_TRUE(modelOn(2));
    EXPECT_FALSE(modelOn(1));
}

TEST_F(ShopWorld, ThePipOnlyRestoreLightsPipsAndAppliesNothing) {
    ASSERT_TRUE(load());
    store().setInt("damageIndex", 3);
    store().setInt("speedIndex", 2);
    enterZone();
    shop->SectionTwo();  // UpdateBalls shows no panel itself
    shop->UpdateBalls();
    EXPECT_EQ(litPips(cat::TyreDamage), 3);  // built at load; lit while hidden
    EXPECT_EQ(litPips(cat::BodySpeed), 2);
    EXPECT_EQ(shop->damageIndex, 3);
    EXPECT_FLOAT_EQ(car().destructionForce(0), 1.0f);
    EXPECT_FLOAT_EQ(status->currentSpeed, 10);
    EXPECT_EQ(label(cat::BodySpeed), "$220");
}

}  // namespace
}  // namespace shop_test
