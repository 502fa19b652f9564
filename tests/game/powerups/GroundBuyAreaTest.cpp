// Pay-to-unlock ground areas in a small scene: the player's car (kinematic, moved by
// the test) and one area with its label, bar and the game's coin template.
#include "game/player/Status_Player.h"
#include "game/progress/SaveKeys.h"
#include "game/progress/SavedProgress.h"
#include "game/registry/AllComponents.h"
#include "game/world/Collectable.h"
#include "game/world/GroundBuyArea.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AreaWorld {
    engine::World world;
    engine::GameObject* car = nullptr;
    game::Status_Player* stat = nullptr;
    game::GroundBuyArea* area = nullptr;
    engine::TextLabel* label = nullptr;
    engine::ProgressSlider* bar = nullptr;
    int bought = 0;
    int units = 0;

    // 'price' and the player's starting money; start delay 0.5 s, 0.1 s between units.
    AreaWorld(float price, float money) {
        game::registerAllComponents();
        engine::log::resetFaults();
        engine::log::clearRecent();
        world.system<engine::PrefsSystem>();     // in memory
        engine::layers::setName(11, "Pickups");  // the coin template's layer (the build list names it)
        const std::string scene = R"({ "name": "Area", "objects": [
          { "name": "Player", "tag": "Player", "position": [0, 0.5, -20],
            "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                            { "type": "BoxCollider", "size": [2, 1, 3] },
                            { "type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0, 1] },
                            { "type": "Status_Player", "Gas": 100, "speed": 10, "Points": )" +
                                  std::to_string(money) + R"( } ] },
          { "name": "Area", "position": [0, 0, 0],
            "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [8, 2, 8] },
                            { "type": "GroundBuyArea", "price": )" +
                                  std::to_string(price) + R"(,
                              "timetostart": 0.5, "timetothrow": 0.1, "pointPrefab": "templates/coin.json",
                              "myPrice": "./Price", "myProgressbar": "./Bar" } ],
            "children": [ { "name": "Price", "components": [ { "type": "TextLabel" } ] },
                          { "name": "Bar", "components": [ { "type": "ProgressSlider" } ] } ] } ] })";
        std::string err;
        EXPECT_TRUE(engine::SceneLoader::loadSceneText(world, scene, "area_test.json", err)) << err;
        car = world.find("/Player");
        stat = car->getComponent<game::Status_Player>();
        area = world.find("/Area")->getComponent<game::GroundBuyArea>();
        label = world.find("/Area/Price")->getComponent<engine::TextLabel>();
        bar = world.find("/Area/Bar")->getComponent<engine::ProgressSlider>();
        area->onBuyFeel.addListener([this] { ++bought; });
        area->onEachPayFeel.addListener([this] { ++units; });
        world.flushStarts();
    }
    void enter() { car->transform().setPosition(engine::Vector3(2.0f, 0.5f, 1.0f)); }
    void leave() { car->transform().setPosition(engine::Vector3(0.0f, 0.5f, -20.0f)); }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.tick(0.02f);
    }
    // Steps until 'n' units are paid (at most 'limit' steps); false when they never are.
    bool runUntilUnits(int n, int limit = 1000) {
        for (int i = 0; i < limit && units < n; ++i) world.tick(0.02f);
        return units >= n;
    }
};

TEST(GroundBuyArea, StartShowsTheFullPriceAndAnEmptyBar) {
    AreaWorld w(10.0f, 50.0f);
    EXPECT_EQ(w.area->currentprice, 10.0f);
    EXPECT_EQ(w.label->text, "10");
    EXPECT_EQ(w.bar->value(), 0.0f);
}

struct PayCase {
    const char* name;
    float price;
    float money;
    int units;      // units paid in the end
    int completes;  // purchase steps run
    float moneyAfter;
};

class GroundBuyAreaPay : public ::testing::TestWithParam<PayCase> {};

TEST_P(GroundBuyAreaPay, PaysUnitByUnitWhileStandingInTheArea) {
    const PayCase& c = GetParam();
    AreaWorld w(c.price, c.money);
    w.enter();
    // 25 ticks use up the start delay only; the first unit also needs its own 0.1 s of throw time.
    w.run(0.5f);  // the start delay: nothing yet
    EXPECT_EQ(w.units, 0);
    w.run(6.0f);
    EXPECT_EQ(w.units, c.units);
    EXPECT_EQ(w.bought, c.completes);
    EXPECT_FLOAT_EQ(w.stat->currentPoints, c.moneyAfter);
    // Each purchase also writes one log line, so the log must agree with the hook counter.
    EXPECT_EQ(engine::log::countRecent("comprado"), c.completes);
    if (c.completes > 0) {
        // Back at the start values: full price, empty bar.
        EXPECT_EQ(w.area->currentprice, c.price);
        EXPECT_EQ(w.bar->value(), 0.0f);
    } else {
        // With too little money for the whole price not even a first unit is taken, so price and
        // label are untouched.
        EXPECT_EQ(w.area->currentprice, c.price);
        EXPECT_EQ(w.label->text, engine::numtext::general(c.price));
    }
    // The money is stored on every unit; the area's own progress is not.
    if (c.units > 0) {
        // The default of -1 tells a missing key from a stored 0, which is the right value when all
        // the money was spent.
        EXPECT_FLOAT_EQ(game::SavedProgress::readFloat(w.world, game::SaveKeys::playerMoney, -1.0f),
                        c.moneyAfter);
    }
}

// Paying needs money for the whole remaining price: 9 against 10 never begins. With 8 against a
// price of 3, two purchases bring the money to 5 and then 2, and 2 < 3 stops a third.
INSTANTIATE_TEST_SUITE_P(Cases, GroundBuyAreaPay,
                         ::testing::Values(PayCase{"NineForTenPaysNothing", 10.0f, 9.0f, 0, 0, 9.0f},
                                           PayCase{"TenForTenPaysAll", 10.0f, 10.0f, 10, 1, 0.0f},
                                           // After a purchase the area sells again while the money lasts.
                                           PayCase{"EnoughForTwoPurchases", 3.0f, 8.0f, 6, 2, 2.0f},
                                           // 2.5 -> 1.5 -> 0.5 -> -0.5: the remainder is paid as a full unit.
                                           PayCase{"FractionalPrice", 2.5f, 3.0f, 3, 1, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroundBuyArea, LabelAndBarFollowTheRemainingPrice) {
    AreaWorld w(10.0f, 10.0f);
    w.enter();
    ASSERT_TRUE(w.runUntilUnits(4));
    EXPECT_EQ(w.label->text, "6");
    // Four of ten units are paid, so the bar shows 1 - 6/10 = 0.4.
    EXPECT_FLOAT_EQ(w.bar->value(), 0.4f);
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 6.0f);
}

TEST(GroundBuyArea, EachUnitSendsACoinIntoTheAreaThatPaysNothing) {
    AreaWorld w(10.0f, 10.0f);
    w.enter();
    ASSERT_TRUE(w.runUntilUnits(3));
    int flying = 0;
    w.world.forEachObject([&](engine::GameObject& o) {
        auto* c = o.getComponent<game::Collectable>();
        // Coins sent by a payment are recognised by their target, the area's own object.
        if (c && c->tofollow == w.area->gameObject()) ++flying;
    });
    // Only one is required, because the earlier coins may already have arrived by the third unit.
    EXPECT_GE(flying, 1);
    w.leave();
    w.run(3.0f);  // the coins arrive in the area and are removed
    // 10 - 3 = 7: an arriving coin neither gives money to the player nor takes more of it.
    EXPECT_FLOAT_EQ(w.stat->currentPoints, 7.0f);
    int left = 0;
    w.world.forEachObject([&](engine::GameObject& o) {
        if (o.getComponent<game::Collectable>()) ++left;
    });
    EXPECT_EQ(left, 0);
}

TEST(GroundBuyArea, LeavingRestartsTheStartDelayButKeepsPriceAndThrowTime) {
    AreaWorld w(10.0f, 10.0f);
    w.enter();
    ASSERT_TRUE(w.runUntilUnits(2));
    // Three ticks, less than the 0.1 s a unit needs, so the throw timer is part way and no third
    // unit is paid.
    w.run(0.06f);  // some time gathered towards the next unit
    const float throwTime = w.area->timerthrow;
    ASSERT_GT(throwTime, 0.0f);
    w.leave();
    w.run(0.1f);
    EXPECT_EQ(w.area->timerstarts, 0.0f);
    EXPECT_EQ(w.area->currentprice, 8.0f);
    EXPECT_FLOAT_EQ(w.area->timerthrow, throwTime);
    w.enter();
    // 24 ticks stay just under the 0.5 s delay. Had the delay not been reset on leaving, the kept
    // throw time would soon have paid a unit here.
    w.run(0.48f);  // inside the start delay again: no unit
    EXPECT_EQ(w.units, 2);
    ASSERT_TRUE(w.runUntilUnits(3, 20));
}

TEST(GroundBuyArea, TheUnitThatEmptiesThePriceDoesNotCompleteTheNextStepDoes) {
    AreaWorld w(3.0f, 3.0f);
    w.enter();
    ASSERT_TRUE(w.runUntilUnits(3));
    // The price is at zero and the bar full, but the purchase belongs to a later step, so nothing
    // is bought yet.
    EXPECT_EQ(w.area->currentprice, 0.0f);
    EXPECT_EQ(w.bought, 0);
    EXPECT_FLOAT_EQ(w.bar->value(), 1.0f);
    // Leaving in between holds the area at price zero; no purchase runs while the car is away.
    w.leave();
    w.run(1.0f);
    EXPECT_EQ(w.bought, 0);
    w.enter();
    w.run(0.5f);
    EXPECT_EQ(w.bought, 0);
    // After a second full start delay the purchase runs, although the player has no money: 0 still
    // covers a remaining price of 0.
    w.run(0.1f);
    EXPECT_EQ(w.bought, 1);
    EXPECT_EQ(w.area->currentprice, 3.0f);
    EXPECT_EQ(w.label->text, "3");
}

TEST(GroundBuyArea, MoneyFallingBelowTheRestPausesUntilItIsEnoughAgain) {
    AreaWorld w(10.0f, 10.0f);
    w.enter();
    ASSERT_TRUE(w.runUntilUnits(4));
    w.stat->RemovePoints(3.0f);  // bought something elsewhere: 3 left for 6 remaining
    w.run(2.0f);
    EXPECT_EQ(w.units, 4);
    // Back to 6 for 6 remaining: an exact match is enough to go on.
    w.stat->AddPoints(3.0f);
    ASSERT_TRUE(w.runUntilUnits(10));
    // Leaves time for the purchase step, which comes after the tenth unit.
    w.run(0.2f);
    EXPECT_EQ(w.bought, 1);
}

TEST(GroundBuyArea, AfterASceneLoadTheAreaStartsAtTheFullPrice) {
    float stored = 0.0f;
    {
        AreaWorld w(10.0f, 10.0f);
        w.enter();
        ASSERT_TRUE(w.runUntilUnits(4));
        // The preferences live in memory and end with this world, so the money is carried over by
        // hand.
        stored = game::SavedProgress::readFloat(w.world, game::SaveKeys::playerMoney, -1.0f);
    }
    EXPECT_FLOAT_EQ(stored, 6.0f);
    AreaWorld again(10.0f, stored);
    // Four units were paid before, yet the full 10 is asked again: partial payment is lost while
    // the money stays spent.
    EXPECT_EQ(again.area->currentprice, 10.0f);
    EXPECT_EQ(again.bar->value(), 0.0f);
}

TEST(GroundBuyArea, AFreeAreaShowsAsPaidInsteadOfDividingByZero) {
    AreaWorld w(0.0f, 0.0f);
    EXPECT_EQ(w.bar->value(), 1.0f);
    w.enter();
    w.run(0.6f);
    // Once the start delay is over the purchase runs directly, with no unit paid and no money
    // needed.
    EXPECT_EQ(w.bought, 1);
    EXPECT_EQ(w.units, 0);
}

}  // namespace
