// The shop in the arenas scene, run headless by the game executable: the car drives into
// the shop zone and is parked, the screen opens under the shop camera, the fuel tab and
// its tank upgrade are pressed until the money runs out, and the close button gives the
// car back. Asserts on the watched trace, the log and the store the run leaves.
#include "platform/prefs/PrefsStore.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

using ShopRun = testing_support::GameRun;

ShopRun run(const std::string& script, int frames, const std::vector<std::string>& watches,
            const std::string& shot) {
    return testing_support::runGame("SDL_VIDEODRIVER=offscreen " + std::string(SD_GAME_BIN), "shop",
                                    {.scene = "arenas",
                                     .frames = frames,
                                     .input = std::string(SD_TEST_DIR) + "/data/" + script,
                                     .prefs = testing_support::freshTmpPath("shop", "prefs.db"),
                                     .extra = "--screenshot " + shot},
                                    watches);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

constexpr const char* kPos = "/Car.position";
constexpr const char* kCanMove = "/Car/Player_Basics.canMove";
constexpr const char* kMoney = "/Car/Status_Player.currentPoints";
constexpr const char* kGas = "/Car/Status_Player.Gas";
constexpr const char* kScreen = "/Shop/Screen.active";
constexpr const char* kCam = "/Shop/BuyCam.active";
constexpr const char* kLevel = "/Shop/PopUpBuyArea.fuelCapacityIndex";
constexpr const char* kLabel = "/Shop/Screen/Panel/FuelSection/CapacityRow/Buy/PriceText/TextLabel.text";
constexpr const char* kBuyColor = "/Shop/Screen/Panel/FuelSection/CapacityRow/Buy/Image.color";
constexpr const char* kDisplay = "/Car/Display.active";

TEST(ShopScene, DrivingInParksOpensTheShopBuysUntilTheMoneyEndsAndCloses) {
    const std::string shot = testing_support::freshTmpPath("shop", "open.png");
    const ShopRun r = run("shop_visit.json", 330,
                          {kPos, kCanMove, kMoney, kGas, kScreen, kCam, kLevel, kLabel, kBuyColor, kDisplay},
                          "230:" + shot);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.frames.size(), 330u);

    const size_t before = r.frameAt(0.2);
    EXPECT_EQ(r.at(before)[kScreen], false);
    EXPECT_EQ(r.at(before)[kCam], false);
    EXPECT_EQ(r.at(before)[kCanMove], true);

    // Parked on the shop's spot (the shop stands in the south-west corner, at x -9.5,
    // z -11.5, beside the start pad) under the shop camera.
    const size_t parked = r.frameAt(3.4);
    EXPECT_EQ(r.at(parked)[kScreen], true);
    EXPECT_EQ(r.at(parked)[kCam], true);
    EXPECT_EQ(r.at(parked)[kCanMove], false);
    EXPECT_NEAR(r.at(parked)[kPos][0].get<double>(), -9.5, 0.05);
    EXPECT_NEAR(r.at(parked)[kPos][2].get<double>(), -11.5, 0.05);
    EXPECT_EQ(r.at(parked)[kLabel], "$120");
    EXPECT_EQ(r.at(before)[kDisplay], true);
    EXPECT_EQ(r.at(parked)[kDisplay], false) << "the car's own display is hidden under the shop camera";

    // 400 buys the first two tank levels (120, then 240 + 30); the third press finds 10 < 420.
    const size_t bought = r.frameAt(4.5);
    EXPECT_EQ(r.at(bought)[kLevel], 2);
    EXPECT_DOUBLE_EQ(r.at(bought)[kMoney].get<double>(), 400 - 120 - 270);
    EXPECT_DOUBLE_EQ(r.at(bought)[kGas].get<double>(), 200);
    EXPECT_EQ(r.at(bought)[kLabel], "$420");  // 360 + 2 x 30
    EXPECT_EQ(count(r.log, "comprado"), 0);   // the two levels bought log nothing
    EXPECT_EQ(count(r.log, "acabou o dinheiro"), 1);
    // The refused press flashed the button red; it is back to its own colour afterwards.
    EXPECT_EQ(r.at(r.frameAt(4.8))[kBuyColor], r.at(parked)[kBuyColor]);

    // Closed: the car is free again and the view is back; the screen goes with OnCloseUI.
    const size_t closed = r.frameAt(5.3);
    EXPECT_EQ(r.at(closed)[kCanMove], true);
    EXPECT_EQ(r.at(closed)[kCam], false);
    EXPECT_EQ(r.at(closed)[kScreen], false);
    EXPECT_EQ(r.at(closed)[kDisplay], true);

    engine::PrefsStore store;
    ASSERT_TRUE(store.open(r.prefs));
    EXPECT_EQ(store.getInt("fuelCapacityIndex"), 2);
    EXPECT_FLOAT_EQ(store.getFloat("playerMoney"), 10);
    EXPECT_TRUE(std::ifstream(shot).good());
}

}  // namespace

namespace {

// Buying the next car through the offer a player meets: the four tyre and body tracks are
// finished (stored), the money is exactly the price. The fuel tab is looked at on a first
// visit; the second visit opens on the offer alone (the fuel rows would lie under it and
// take its taps), and its button swaps the model, starts the four tracks again and shows
// them (the fuel tab had hidden the wheel rows).
TEST(ShopScene, TheCarOfferShowsAloneOnEveryVisitAndItsButtonBuysTheNextModel) {
    const std::string prefs = testing_support::freshTmpPath("shop", "new_car.db");
    {
        engine::PrefsStore seed;
        ASSERT_TRUE(seed.open(prefs));
        for (const char* k : {"damageIndex", "damageAreaIndex", "speedIndex", "incomeIndex"})
            seed.setInt(k, 5);
        seed.setInt("fuelCapacityIndex", 3);
        seed.setInt("Income", 10);
        seed.setFloat("playerMoney", 1000);
    }
    constexpr const char* kOffer = "/Shop/Screen/Panel/BuyCarPanel.active";
    constexpr const char* kFuelRows = "/Shop/Screen/Panel/FuelSection.active";
    constexpr const char* kWheelRows = "/Shop/Screen/Panel/WheelSection.active";
    constexpr const char* kModel0 = "/Car/Models/Model0.active";
    constexpr const char* kModel1 = "/Car/Models/Model1.active";
    constexpr const char* kCarPrice = "/Shop/Screen/Panel/BuyCarPanel/Buy/PriceText/TextLabel.text";
    constexpr const char* kDamageLabel =
        "/Shop/Screen/Panel/WheelSection/WheelContent/DamageRow/Buy/PriceText/TextLabel.text";
    const ShopRun r = testing_support::runGame(
        "SDL_VIDEODRIVER=offscreen " + std::string(SD_GAME_BIN), "shop_new_car",
        "--headless --scene arenas --frames 630 --input " + std::string(SD_TEST_DIR) +
            "/data/shop_new_car.json --prefs " + prefs,
        {kPos, kScreen, kOffer, kFuelRows, kWheelRows, kModel0, kModel1, kMoney, kCarPrice, kDamageLabel});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.frames.size(), 630u);

    const size_t first = r.frameAt(3.4), fuel = r.frameAt(3.65), again = r.frameAt(9.0),
                 bought = r.frameAt(9.6);
    EXPECT_EQ(r.at(first)[kOffer], true);
    EXPECT_EQ(r.at(first)[kCarPrice], "$1000");
    EXPECT_EQ(r.at(fuel)[kFuelRows], true);
    EXPECT_EQ(r.at(fuel)[kOffer], false);
    // Out and back in: the offer again, the fuel rows not with it.
    EXPECT_GT(r.at(r.frameAt(5.0))[kPos][0].get<double>(), 0.0) << "the car left the shop";
    EXPECT_EQ(r.at(again)[kScreen], true);
    EXPECT_EQ(r.at(again)[kOffer], true);
    EXPECT_EQ(r.at(again)[kFuelRows], false);
    EXPECT_EQ(r.at(again)[kModel0], true);

    EXPECT_EQ(r.at(bought)[kModel0], false);
    EXPECT_EQ(r.at(bought)[kModel1], true);
    EXPECT_DOUBLE_EQ(r.num(bought, kMoney), 0.0);
    EXPECT_EQ(r.at(bought)[kOffer], false);
    EXPECT_EQ(r.at(bought)[kWheelRows], true) << "the new car's wheel rows are on show";
    EXPECT_EQ(r.at(bought)[kCarPrice], "$1500");
    EXPECT_EQ(r.at(bought)[kDamageLabel], "$120") << "the first level of car 2";

    engine::PrefsStore store;
    ASSERT_TRUE(store.open(prefs));
    EXPECT_EQ(store.getInt("indexBuyCar"), 1);
    EXPECT_EQ(store.getInt("BuyCarPrice"), 1500);
    for (const char* k : {"damageIndex", "damageAreaIndex", "speedIndex", "incomeIndex"})
        EXPECT_EQ(store.getInt(k), 0) << k;
    EXPECT_EQ(store.getInt("fuelCapacityIndex"), 3);
    EXPECT_EQ(store.getInt("Income"), 10);
    EXPECT_FLOAT_EQ(store.getFloat("playerMoney"), 0);
}

}  // namespace
