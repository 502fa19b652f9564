// The scene start the restore relies on: LoadCars switches off recorded props in its
// on create before the arenas count their props, and the arena manager's start runs
// after the player's stats start and before the components of the default order.
#include "game/economy/ButtonUpgrade.h"
#include "game/economy/PopUpBuyArea.h"
#include "game/player/Status_Player.h"
#include "game/progress/SaveKeys.h"
#include "game/world/Arena.h"
#include "game/world/ArenaManager.h"
#include "game/world/ImpactAUX.h"
#include "game/world/LoadCars.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Content.h"
#include "platform/scene/Registry.h"
#include "tests/game/arenas/ArenaFixture.h"

#include <gtest/gtest.h>

namespace arenas_test {
namespace {

// LoadCars lists every prop of both arenas; "Car1" of arena 0 and the twin "Car4"s there
// were destroyed in an earlier run, and "Car1" of arena 1 shares its name with the first.
std::string withLoadCars(ArenaWorld& t) {
    std::string text = t.level(8, 8, R"(, { "name": "Props", "components": [ { "type": "LoadCars",
        "carsLv1": ["/Manager/Arena0/Props/Car0", "/Manager/Arena0/Props/Car1", "/Manager/Arena0/Props/Car2"],
        "carsLv2": ["/Manager/Arena0/Props/Car3", "/Manager/Arena0/Props/Car4", "/Manager/Arena0/Props/Twin/Car4"],
        "carsLv6": ["/Manager/Arena1/Props/Car1", "/Stray"] } ] },
      { "name": "Stray", "components": [ { "type": "ImpactAUX" } ] } )");
    // A twin of Car4 with the same name in the same arena (one key for both).
    const std::string twin =
        R"({ "name": "Twin", "children": [ { "name": "Car4", "components": [ { "type": "ImpactAUX" } ] } ] },)";
    text.insert(text.find(R"({ "name": "Car0")"), twin);
    return text;
}

TEST_F(ArenaWorld, RecordedPropsAreOffBeforeArenasCountAndOthersStand) {
    store().setString(game::SaveKeys::destroyedProp("Car1", "Arena0"), "car");
    store().setString(game::SaveKeys::destroyedProp("Car4", "Arena0"), "car");
    ASSERT_TRUE(load(withLoadCars(*this)));

    EXPECT_FALSE(find("/Manager/Arena0/Props/Car1")->activeSelf());
    EXPECT_FALSE(find("/Manager/Arena0/Props/Car4")->activeSelf());
    EXPECT_FALSE(find("/Manager/Arena0/Props/Twin/Car4")->activeSelf());
    EXPECT_TRUE(find("/Manager/Arena0/Props/Car0")->activeSelf());
    EXPECT_TRUE(find("/Manager/Arena1/Props/Car1")->activeSelf());  // same name, other arena
    EXPECT_EQ(find("/Props")->getComponent<game::LoadCars>()->Deactivated(), 3);
    // 8 props + the twin, 3 of them recorded: the arena counts the 6 standing ones.
    EXPECT_EQ(find("/Manager/Arena0")->getComponent<game::Arena>()->QtdCars(), 6);
    // A listed object under no arena is a scene fault, reported once and left alone.
    EXPECT_EQ(faults("listed prop lies under no Arena"), 1);
    EXPECT_TRUE(find("/Stray")->activeSelf());
}

TEST_F(ArenaWorld, RecordedPropsOfALaterArenaAreOffWhenThatArenaComesOn) {
    store().setInt("currentArena", 1);
    store().setString(game::SaveKeys::destroyedProp("Car1", "Arena1"), "car");
    ASSERT_TRUE(load(withLoadCars(*this)));
    EXPECT_FALSE(find("/Manager/Arena1/Props/Car1")->activeSelf());
    EXPECT_EQ(find("/Manager/Arena1")->getComponent<game::Arena>()->QtdCars(), 7);
    EXPECT_TRUE(find("/Manager/Arena0/Props/Car1")->activeSelf());
}

// The game's shop (templates/shop.json) in place of the bare shop object: its restore
// re-applies two stored speed levels and one fuel-capacity level.
TEST_F(ArenaWorld, ManagerCallsTheShopsLoadGameOnceBeforeTheShopStarts) {
    engine::content::setRoot(SD_CONTENT_DIR);
    store().setInt("speedIndex", 2);
    store().setInt("fuelCapacityIndex", 1);
    std::string text = level(8, 8);
    const std::string shop = R"({ "name": "Shop", "position": [100, 0, 100] })";
    text.replace(text.find(shop), shop.size(),
                 R"({ "template": "templates/shop.json", "name": "Shop", "position": [100, 0, 100],
                      "components": [ { "type": "PopUpBuyArea", "player": "/Player" } ] })");
    ASSERT_TRUE(load(text));
    auto* popUp = find("/Shop")->getComponent<game::PopUpBuyArea>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->speedIndex, 2);
    // The stats had started: their start would have set the working speed back to 10.
    EXPECT_EQ(find("/Player")->getComponent<game::Status_Player>()->currentSpeed, 12.0f);
    // The shop had not started: the fuel panel could still be shown, so its buttons built
    // their pips and the first one is lit; the shop's start then hid the screen.
    auto* capacity = game::upgradeOf(popUp->buttons.at(4).get());
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(capacity->pipCount(), 10);
    EXPECT_EQ(capacity->pipColor(0).r, game::ButtonUpgrade::litColor().r);
    EXPECT_FALSE(active("/Shop/Screen"));
    // Entering a zone later selects again without the restore.
    find("/Manager/Arena0")
        ->getComponent<game::Arena>()
        ->onZoneEnter(*find("/Player")->getComponent<engine::BoxCollider>());
    EXPECT_EQ(popUp->speedIndex, 2);
    EXPECT_EQ(find("/Player")->getComponent<game::Status_Player>()->currentSpeed, 12.0f);
}

}  // namespace
}  // namespace arenas_test
