// The fuel warnings in the HUD strip of every shipped course: LOW FUEL and OUT OF FUEL
// come up as the tank runs down and go away again when the car refuels, at a station or
// from a canister, instead of staying on screen for the rest of the run.
#include "game/player/Status_Player.h"
#include "game/registry/AllComponents.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneManager.h"
#include "tests/support/ShippedLevels.h"
#include "tests/support/ShippedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FuelBanners : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::loadShippedScene(world, GetParam()));
        engine::GameObject* car = world.findWithTag("Player");
        ASSERT_NE(car, nullptr);
        stat = car->getComponent<game::Status_Player>();
        ASSERT_NE(stat, nullptr);
        low = world.find("/UI/LowFuel");
        out = world.find("/UI/OutOfFuel");
        ASSERT_TRUE(low && out);
    }
    bool shown(engine::GameObject* o) const { return o->activeSelf(); }
    engine::World world;
    game::Status_Player* stat = nullptr;
    engine::GameObject* low = nullptr;
    engine::GameObject* out = nullptr;
};

TEST_P(FuelBanners, WarningsShowAsTheTankRunsDownAndGoWhenItIsFilled) {
    ASSERT_FALSE(shown(low) || shown(out));

    // Into the last 30 %: LOW FUEL; a canister fills past it.
    stat->CurrentGas = 0.2f * stat->Gas;
    stat->GasConsume(1.0f);
    EXPECT_TRUE(shown(low));
    stat->gasRecharge(0.5f * stat->Gas);
    EXPECT_FALSE(shown(low)) << "LOW FUEL stays after a canister";

    // Dry: OUT OF FUEL replaces it; the station (car standing still) takes it away.
    stat->CurrentGas = 0.0f;
    stat->GasConsume(1.0f);
    EXPECT_TRUE(shown(out));
    EXPECT_FALSE(shown(low));
    stat->gasRefuel(20.0f);
    EXPECT_FALSE(shown(out)) << "OUT OF FUEL stays after refuelling at a station";

    // Low again, then the station.
    stat->CurrentGas = 0.2f * stat->Gas;
    stat->GasConsume(1.0f);
    ASSERT_TRUE(shown(low));
    stat->gasRefuel(20.0f);
    EXPECT_FALSE(shown(low)) << "LOW FUEL stays after refuelling at a station";
}

INSTANTIATE_TEST_SUITE_P(ShippedCourses, FuelBanners, ::testing::ValuesIn(testsupport::shippedLevels()),
                         [](const auto& info) { return info.param; });

}  // namespace
