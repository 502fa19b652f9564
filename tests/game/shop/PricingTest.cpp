// Next-level prices of the six tracks: the car number scales the tyre and body tracks,
// the fuel tracks ignore it; the labels show "$" and the price, and keep "MAX".
#include "game/economy/UpgradeCatalogue.h"
#include "tests/game/shop/ShopFixture.h"

#include <cmath>
#include <limits>

namespace shop_test {
namespace {

namespace cat = game::UpgradeCatalogue;

struct PriceCase {
    int carsBought;
    int level;
    float multiplier;
    float price;
};

TEST(UpgradePrices, TyreAndBodyPricesFollowTheCarNumberAndLevel) {
    const PriceCase cases[] = {
        {0, 0, 20, 60},  {0, 0, 999, 60},  // the first level ignores the multiplier
        {0, 1, 20, 140}, {0, 4, 20, 380},  // 300 + 4m
        {0, 4, 0, 300},  {2, 0, 20, 180},  // two cars bought: car number 3
        {2, 1, 20, 420}, {2, 2, 20, 660},  // 360 + 3m, 540 + 6m
        {1, 0, 0, 120},  {0, 1, 12.5f, 132.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(cat::tyreBodyPrice(c.carsBought, c.level, c.multiplier), c.price)
            << "cars " << c.carsBought << " level " << c.level << " m " << c.multiplier;
}

TEST(UpgradePrices, FuelPricesIgnoreTheCar) {
    const PriceCase cases[] = {
        {0, 0, 30, 120}, {0, 1, 30, 270}, {0, 9, 30, 1470}, {0, 9, 0, 1200}, {0, 3, 2.5f, 487.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(cat::fuelPrice(c.level, c.multiplier), c.price) << "level " << c.level;
}

// The integer part is exact and the multiplier's part is summed in single precision, so the
// price is the float a player's own float sum gives, to the bit. The same sums in double, rounded
// to float once, end one step away (1008.89996 and 1712.09998): EXPECT_EQ, not a tolerance.
TEST(UpgradePrices, TheMultipliersPartIsSummedInFloats) {
    // 720 + (32.1 x 3) x 3 and 1200 + 56.9 x 9.
    EXPECT_EQ(cat::tyreBodyPrice(2, 3, 32.1f), 1008.90002f);
    EXPECT_EQ(cat::fuelPrice(9, 56.9f), 1712.1001f);
    // Prices the shop shows in whole or half dollars are the same either way.
    EXPECT_EQ(cat::tyreBodyPrice(0, 1, 12.5f), 132.5f);
    EXPECT_EQ(cat::fuelPrice(3, 2.5f), 487.5f);
}

// Hand-edited stores reach the formulas with any 32-bit value: prices stay finite and never
// negative, and large inputs give the formula's value rather than a wrapped one.
TEST(UpgradePrices, ExtremeStoredValuesGiveTheFormulasValueHeldAtZeroAndTheFloatRange) {
    constexpr int kMax = std::numeric_limits<int>::max();
    const double big = kMax;
    struct Case {
        bool fuel;
        int carsBought, level;
        float multiplier;
        double price;
    };
    const Case cases[] = {
        {false, 0, kMax, 0, 60.0 * (big + 1.0)},
        {false, kMax, 0, 0, 60.0 * big + 60.0},
        {false, kMax, kMax, 0, (60.0 * big + 60.0) * (big + 1.0)},
        {false, 0, kMax, 20, 60.0 * (big + 1.0) + 20.0 * big},
        {false, 0, -5, 0, 0.0},   // (60)(-4) is held at 0
        {false, -3, 2, 20, 0.0},  // a negative car count
        {false, 0, kMax, 3e38f, std::numeric_limits<float>::max()},
        {true, 0, kMax, 0, 120.0 * big + 120.0},
        {true, 0, std::numeric_limits<int>::min(), 30, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fuel ? "fuel" : "tyre/body") << " cars " << c.carsBought
                                        << " level " << c.level << " m " << c.multiplier);
        const float p = c.fuel ? cat::fuelPrice(c.level, c.multiplier)
                               : cat::tyreBodyPrice(c.carsBought, c.level, c.multiplier);
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_FLOAT_EQ(p, static_cast<float>(c.price));
    }
}

// The shop's own prices at start, with the template's multipliers (20 and 30).
struct StartCase {
    int indexBuyCar;  // -1: never stored
    int damage;       // stored tyre-damage level
    int fuel;         // stored fuel-capacity level
    const char* damageLabel;
    const char* areaLabel;
    const char* fuelLabel;
};

TEST_F(ShopWorld, LabelsShowTheRestoredPricesForTheCarNumber) {
    const StartCase cases[] = {
        {-1, 0, 0, "$60", "$60", "$120"},
        {2, 0, 0, "$180", "$180", "$120"},  // car number 3; fuel is the same
        {2, 1, 0, "$420", "$180", "$120"},
        {0, 2, 4, "$220", "$60", "$720"},  // 180 + 2 x 20; 600 + 4 x 30
        {0, 5, 10, "MAX", "$60", "MAX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("case ") + c.damageLabel + " " + c.fuelLabel);
        fresh();
        if (c.indexBuyCar >= 0) store().setInt("indexBuyCar", c.indexBuyCar);
        if (c.damage) store().setInt("damageIndex", c.damage);
        if (c.fuel) store().setInt("fuelCapacityIndex", c.fuel);
        ASSERT_TRUE(load());
        enterZone();
        EXPECT_EQ(label(cat::TyreDamage), c.damageLabel);
        EXPECT_EQ(label(cat::TyreDamageArea), c.areaLabel);
        EXPECT_EQ(label(cat::FuelCapacity), c.fuelLabel);
        EXPECT_EQ(label(cat::FuelConsume), "$120");
    }
}

TEST_F(ShopWorld, PriceLabelsLeaveMaxAloneAndOverwriteAnythingElse) {
    ASSERT_TRUE(load(10000));
    shop->priceTexts[cat::BodySpeed]->setText("MAX");
    shop->priceTexts[cat::BodyIncome]->setText("max");  // not exactly "MAX"
    shop->prices[cat::FuelConsume] = 187.5f;
    enterZone();  // refreshes the labels
    EXPECT_EQ(label(cat::BodySpeed), "MAX");
    EXPECT_EQ(label(cat::BodyIncome), "$60");
    EXPECT_EQ(label(cat::FuelConsume), "$187.5");
}

}  // namespace
}  // namespace shop_test
