// How the shipped shop's prices read: a price the money does not reach shows red on a dimmed
// button, and the normal look comes back on the frame the money reaches it; a finished track
// keeps its "MAX" label in its own colour.
#include "game/economy/ShopPriceLook.h"
#include "game/economy/UpgradeCatalogue.h"
#include "platform/ui/Image.h"
#include "tests/game/shop/ShopFixture.h"

namespace shop_test {
namespace {

namespace cat = game::UpgradeCatalogue;

class PriceLook : public ShopWorld {
  public:
    game::ShopPriceLook* look() const { return find("/Shop")->getComponent<game::ShopPriceLook>(); }
    engine::TextLabel* priceLabel(int track) const {
        return shop->priceTexts.at(static_cast<size_t>(track)).get();
    }
    engine::Color tint(engine::Button* b) const {
        return b->gameObject()->getComponent<engine::Image>()->tint();
    }
    void frame() { wp->tick(1.0f / 60.0f); }
    // The short-money look, or the shop's own (white label, untinted button), on label and button.
    void expectShort(engine::TextLabel* label, engine::Button* b, bool isShort, const std::string& what) {
        const engine::Color text = isShort ? look()->shortPriceColor : engine::Color::white();
        const engine::Color drawn = isShort ? look()->shortButtonTint : engine::Color::white();
        EXPECT_TRUE(sameColor(label->color, text))
            << what << (isShort ? " should read short" : " should read normal");
        EXPECT_TRUE(sameColor(tint(b), drawn))
            << what << (isShort ? " should be dimmed" : " should not be dimmed");
    }
};

// Every track at one unit short of its first price, then given that unit.
TEST_F(PriceLook, APriceTurnsNormalOnTheFrameTheMoneyReachesIt) {
    const struct {
        int track;
        float price;
    } cases[] = {{cat::TyreDamage, 60}, {cat::TyreDamageArea, 60}, {cat::BodySpeed, 60},
                 {cat::BodyIncome, 60}, {cat::FuelCapacity, 120},  {cat::FuelConsume, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(cat::tracks[static_cast<size_t>(c.track)].name);
        fresh();
        ASSERT_TRUE(load(c.price - 1));
        enterZone();
        ASSERT_FLOAT_EQ(shop->prices[static_cast<size_t>(c.track)], c.price);
        frame();
        expectShort(priceLabel(c.track), button(c.track), true, "one short");
        status->AddPoints(1);
        frame();
        expectShort(priceLabel(c.track), button(c.track), false, "exactly the price");
        EXPECT_FALSE(look()->shortOf(c.track));
    }
}

// A purchase that leaves less than the next price turns the row short again; a dimmed
// button still takes the press and refuses it as before.
TEST_F(PriceLook, BuyingBelowTheNextPriceTurnsTheRowShortAndThePressStillRefuses) {
    ASSERT_TRUE(load(100));
    enterZone();
    frame();
    expectShort(priceLabel(cat::BodyIncome), button(cat::BodyIncome), false, "60 of 100");
    press(cat::BodyIncome);
    frame();
    ASSERT_EQ(label(cat::BodyIncome), "$140");
    expectShort(priceLabel(cat::BodyIncome), button(cat::BodyIncome), true, "140 of 40");
    EXPECT_TRUE(button(cat::BodyIncome)->interactable());
    press(cat::BodyIncome);
    EXPECT_EQ(shop->incomeIndex, 1);
    EXPECT_FLOAT_EQ(status->currentPoints, 40);
}

TEST_F(PriceLook, AFinishedTrackReadsMaxInItsOwnColour) {
    ASSERT_TRUE(load(1020));
    enterZone();
    for (int i = 0; i < 5; ++i) press(cat::TyreDamage);  // 60 + 140 + 220 + 300 + 380 = 1100 > 1020
    status->AddPoints(80);
    press(cat::TyreDamage);
    ASSERT_EQ(shop->damageIndex, 5);
    ASSERT_FLOAT_EQ(status->currentPoints, 0);
    frame();
    EXPECT_EQ(label(cat::TyreDamage), "MAX");
    EXPECT_TRUE(sameColor(priceLabel(cat::TyreDamage)->color, engine::Color::white()));
    EXPECT_FALSE(look()->shortOf(cat::TyreDamage));
    EXPECT_TRUE(look()->shortOf(cat::TyreDamageArea))
        << "the row beside it, at $60 with no money, reads short";
}

TEST_F(PriceLook, TheCarOfferReadsShortUntilTheMoneyReachesIt) {
    ASSERT_TRUE(load(100000));
    enterZone();
    for (int t : {cat::TyreDamage, cat::TyreDamageArea, cat::BodySpeed, cat::BodyIncome})
        for (int i = 0; i < 5; ++i) press(t);
    ASSERT_TRUE(shop->isBuyingNewCar);
    status->currentPoints = 999;
    frame();
    auto* carLabel = find(panel("BuyCarPanel/Buy/PriceText"))->getComponent<engine::TextLabel>();
    auto* carButton = find(panel("BuyCarPanel/Buy"))->getComponent<engine::Button>();
    ASSERT_EQ(carLabel->getText(), "$1000");
    expectShort(carLabel, carButton, true, "999 of 1000");
    status->AddPoints(1);
    frame();
    expectShort(carLabel, carButton, false, "1000 of 1000");
}

}  // namespace
}  // namespace shop_test
