// A catalogue with a seventh track: one more row (an armour track in the body group,
// priced with the car, three levels of working speed) and its content (a buy button with
// pips and a price label, and its entries in the shop's arrays). The purchase, the
// restore, the new-car offer and the new car itself take it in with no other code.
#include "game/economy/UpgradeCatalogue.h"
#include "platform/core/NumberText.h"
#include "tests/game/shop/ShopFixture.h"

#include <array>

namespace shop_test {
namespace {

namespace cat = game::UpgradeCatalogue;

constexpr int kArmour = cat::kTracks;
constexpr game::IntKey kArmourKey{"armourIndex"};

constexpr std::array<cat::TrackInfo, cat::kTracks + 1> withArmour() {
    std::array<cat::TrackInfo, cat::kTracks + 1> rows{};
    for (int t = 0; t < cat::kTracks; ++t) rows[static_cast<size_t>(t)] = cat::tracks[static_cast<size_t>(t)];
    rows[kArmour] = {"body armour",
                     kArmourKey,
                     "ButtonArmour",
                     cat::Body,
                     3,
                     cat::PriceRule::PerCar,
                     cat::Effect::WorkingSpeed,
                     0.5f};
    return rows;
}
constexpr auto kRows = withArmour();

class ExtraTrack : public ShopWorld {
  public:
    // The shop of the fixture with the armour row's button beside it, at the root.
    bool loadWithArmour(float money) {
        std::string scene = level(money);
        scene.insert(scene.rfind(']'), R"(, { "name": "ArmourRow", "children": [
            { "name": "Pips" },
            { "name": "Buy", "components": [ { "type": "Button" },
                { "type": "ButtonUpgrade", "ballPrefab": "templates/ui/shop_pip.json", "ballHolder": "../Pips",
                  "qtdOfBalls": 3, "priceText": "./PriceText" } ],
              "children": [ { "name": "PriceText", "components": [ { "type": "TextLabel" } ] } ] } ] })");
        std::string err;
        if (!engine::SceneLoader::loadSceneText(*wp, scene, "extra_track.json", err)) {
            ADD_FAILURE() << err;
            return false;
        }
        shop = find("/Shop")->getComponent<game::PopUpBuyArea>();
        status = find("/Car")->getComponent<game::Status_Player>();
        basics = find("/Car")->getComponent<game::Player_Basics>();
        // The content's entries for the new row.
        shop->useCatalogue(kRows);
        shop->buttons.push_back(find("/ArmourRow/Buy")->getComponent<engine::Button>());
        shop->priceTexts.push_back(find("/ArmourRow/Buy/PriceText")->getComponent<engine::TextLabel>());
        shop->prices.push_back(0.0f);
        return shop && status && basics;
    }
    float armourPrice(int level) const {
        return cat::tyreBodyPrice(store().getInt("indexBuyCar"), level, shop->priceMultiplier);
    }
    engine::PrefsStore& store() const { return wp->system<engine::PrefsSystem>(); }
};

TEST_F(ExtraTrack, IsBoughtLevelByLevelToItsOwnLastLevel) {
    ASSERT_TRUE(loadWithArmour(5000));
    shop->LoadGame();  // prices the new row (nothing stored)
    ASSERT_FLOAT_EQ(shop->prices[kArmour], armourPrice(0));
    const float speed = status->currentSpeed;
    float money = status->currentPoints;
    for (int k = 0; k < 3; ++k) {
        money -= shop->prices[kArmour];
        shop->buy(kArmour, button(kArmour));
        EXPECT_EQ(shop->level(kArmour), k + 1);
        EXPECT_EQ(store().getInt("armourIndex"), k + 1);
        EXPECT_FLOAT_EQ(status->currentPoints, money);
        EXPECT_EQ(litPips(kArmour), k + 1);
    }
    EXPECT_FLOAT_EQ(status->currentSpeed, speed + 1.5f);
    EXPECT_EQ(label(kArmour), "MAX");
    EXPECT_FALSE(button(kArmour)->interactable());
    // Past its last level nothing more is charged.
    shop->buy(kArmour, button(kArmour));
    EXPECT_FLOAT_EQ(status->currentPoints, money);
    EXPECT_EQ(shop->level(kArmour), 3);
    // The shipped tracks are untouched.
    for (int t = 0; t < cat::kTracks; ++t) EXPECT_EQ(shop->level(t), 0) << t;
    EXPECT_EQ(faults("/Shop"), 0);
}

TEST_F(ExtraTrack, IsRestoredFromItsStoredKey) {
    ASSERT_TRUE(loadWithArmour(0));
    store().setInt("armourIndex", 2);
    const float speed = status->currentSpeed;
    shop->LoadGame();
    EXPECT_EQ(shop->level(kArmour), 2);
    EXPECT_EQ(litPips(kArmour), 2);
    EXPECT_FLOAT_EQ(status->currentSpeed, speed + 1.0f);
    EXPECT_FLOAT_EQ(shop->prices[kArmour], armourPrice(2));
    // A stored level above the row's last is held at it.
    fresh();
    ASSERT_TRUE(loadWithArmour(0));
    store().setInt("armourIndex", 7);
    shop->LoadGame();
    EXPECT_EQ(shop->level(kArmour), 3);
    EXPECT_EQ(label(kArmour), "MAX");
}

// The buy-car offer waits for every car track, the new one included; the new car starts the
// new track again, as it does the other car tracks.
TEST_F(ExtraTrack, TheNewCarOfferWaitsForItAndTheNewCarStartsItAgain) {
    ASSERT_TRUE(loadWithArmour(20000));
    shop->LoadGame();
    for (int t = 0; t < cat::kTracks; ++t)
        if (!cat::tracks[static_cast<size_t>(t)].fuel()) shop->level(t) = 5;
    shop->buy(kArmour, button(kArmour));
    shop->buy(kArmour, button(kArmour));
    enterZone();
    EXPECT_FALSE(shop->isBuyingNewCar) << "armour is at 2 of 3";
    shop->buy(kArmour, button(kArmour));
    EXPECT_TRUE(shop->isBuyingNewCar);
    EXPECT_TRUE(active(panel("BuyCarPanel")));

    shop->BuyNewCar();
    EXPECT_EQ(store().getInt("indexBuyCar"), 1);
    EXPECT_EQ(shop->level(kArmour), 0);
    EXPECT_EQ(store().getInt("armourIndex"), 0);
    EXPECT_EQ(litPips(kArmour), 0);
    EXPECT_TRUE(button(kArmour)->interactable());
    EXPECT_FLOAT_EQ(shop->prices[kArmour], armourPrice(0));
    EXPECT_EQ(label(kArmour), "$" + engine::numtext::general(armourPrice(0)));
}

}  // namespace
}  // namespace shop_test
