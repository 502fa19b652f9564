// Stat sheet: money start-up and storage, the fuel bands and reserve, refuel and
// recharge, speed operations in reserve, level-up scaling.
#include "tests/game/player/CarRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace game::test {
namespace {

// The tests look for this text in the recent log to count how often the fuel warning played.
constexpr const char* kWarning = "test: fuel warning";

struct MoneyStartCase {
    const char* name;
    // An empty optional leaves the key unwritten, which keeps "never saved" apart from "saved as
    // 0".
    std::optional<float> stored;
    float expected;
};

// Presence of the key decides, not its value: with 25 configured, a stored 0 must still give 0,
// and a negative balance is taken as it stands.
TEST(StatusPlayerMoney, StartsFromStoreOrConfiguredPoints) {
    const MoneyStartCase cases[] = {
        {"absent key: configured Points", std::nullopt, 25.0f},
        {"stored 0 counts as present", 0.0f, 0.0f},
        {"stored fraction", 12.5f, 12.5f},
        {"stored negative", -3.0f, -3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarRig rig(100.0f, 25.0f);
        // The store has to be filled before start(), because that is when the money is read.
        if (c.stored) rig.store().setFloat("playerMoney", *c.stored);
        rig.start();
        EXPECT_EQ(rig.stat->currentPoints, c.expected);
        // Start-up refreshes both displays.
        EXPECT_EQ(rig.hudMoneyText->text, engine::numtext::general(c.expected));
        EXPECT_EQ(rig.carMoneyText->text, engine::numtext::general(c.expected));
        // Start-up reads money; it writes nothing.
        EXPECT_EQ(rig.store().hasKey("playerMoney"), c.stored.has_value());
    }
}

// The listener samples the display and the store at the moment it runs, so the test pins the order
// inside AddPoints and not just the end state.
TEST(StatusPlayerMoney, EveryChangeRefreshesStoresThenFires) {
    CarRig rig(100.0f, 10.0f);
    rig.start();
    std::string shownWhenHookRan;
    // -1 differs from both the old balance (10) and the new one (12.5), so a listener that never
    // ran cannot pass.
    float storedWhenHookRan = -1.0f;
    rig.stat->addPointsFeel.addListener([&] {
        shownWhenHookRan = rig.hudMoneyText->text;
        storedWhenHookRan = rig.store().getFloat("playerMoney");
    });
    int removed = 0;
    counting(rig.stat->removePointsFeel, removed);

    rig.stat->AddPoints(2.5f);
    EXPECT_EQ(rig.stat->currentPoints, 12.5f);
    EXPECT_EQ(shownWhenHookRan, "12.5");  // the refresh comes before the hook
    EXPECT_EQ(storedWhenHookRan, 12.5f);
    EXPECT_EQ(rig.carMoneyText->text, "12.5");

    // No affordability test: money may go below 0 when a caller skips it.
    rig.stat->RemovePoints(20.0f);
    // 12.5 - 20 = -7.5: the balance is not clamped at 0, and the negative value is stored and
    // shown like any other.
    EXPECT_EQ(rig.stat->currentPoints, -7.5f);
    EXPECT_EQ(rig.store().getFloat("playerMoney"), -7.5f);
    EXPECT_EQ(rig.hudMoneyText->text, "-7.5");
    EXPECT_EQ(removed, 1);
}

// One consumption call on a 100-unit tank.
struct ConsumeCase {
    const char* name;
    float before;
    float amount;  // units per second; one 0.02 s step burns amount / 50
    // A tank at 0 or above loses amount * 0.02, so 30.5 at 50 per second ends at 29.5. A tank
    // already below 0 is left as it was.
    float after;
    bool lowHooks;  // ThirdPercent hooks fired
    bool reserve;
};

// Band and reserve are both judged on the level after the burn. On this tank the low band is above
// 0 up to and including 30, and reserve starts at 0 or below, so a single call reports one or the
// other but not both: 30.5 burns to 29.5 and is low, while 0.05 burns to -0.05 and goes straight
// to reserve.
TEST(StatusPlayerFuel, LowBandAndReserveEntry) {
    const ConsumeCase cases[] = {
        {"above the band", 31.0f, 0.0f, 31.0f, false, false},
        {"exactly 30 % is inside", 30.0f, 0.0f, 30.0f, true, false},
        {"burn into the band", 30.5f, 50.0f, 29.5f, true, false},
        {"a little fuel left", 0.5f, 0.0f, 0.5f, true, false},
        {"exactly 0 is outside the band and starts reserve", 0.0f, 0.0f, 0.0f, false, true},
        {"0 before the step still burns, reserve in the same call", 0.0f, 5.0f, -0.1f, false, true},
        {"burn below 0 starts reserve", 0.05f, 5.0f, -0.05f, false, true},
        {"already below 0: no burn, reserve", -0.1f, 5.0f, -0.1f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarRig rig;
        rig.start();
        int low = 0, lowScale = 0, outOfGas = 0, outOfGasScale = 0, outUi = 0;
        counting(rig.personal->ThirdPercentOutOfGasUI(), low);
        counting(rig.personal->ThirdPercentOutOfGasUISCALE(), lowScale);
        counting(rig.stat->outOfGas, outOfGas);
        counting(rig.stat->outOfGasScale, outOfGasScale);
        counting(rig.personal->OutOfGasUI(), outUi);
        // Clears the log after start-up so that only warnings from the call under test are
        // counted.
        engine::log::clearRecent();
        // Writing the field directly sets the level without firing a hook or entering reserve;
        // GasConsume has to notice the state by itself.
        rig.stat->CurrentGas = c.before;

        rig.stat->GasConsume(c.amount);

        EXPECT_NEAR(rig.stat->CurrentGas, c.after, 1e-5f);
        EXPECT_EQ(low, c.lowHooks ? 1 : 0);
        EXPECT_EQ(lowScale, c.lowHooks ? 1 : 0);
        EXPECT_EQ(engine::log::countRecent(kWarning), c.lowHooks ? 1 : 0);
        // RunOnce() is true while the warning is armed. A call that ends in the low band plays the
        // warning and disarms it; entering reserve leaves it armed.
        EXPECT_EQ(rig.stat->RunOnce(), !c.lowHooks);
        EXPECT_EQ(rig.stat->isReserve, c.reserve);
        EXPECT_EQ(outOfGas, c.reserve ? 1 : 0);
        EXPECT_EQ(outOfGasScale, c.reserve ? 1 : 0);
        EXPECT_EQ(outUi, c.reserve ? 1 : 0);
        // Entering reserve lowers the working speed from 10 to 7.5 in the same call.
        EXPECT_EQ(rig.stat->currentSpeed, c.reserve ? 7.5f : 10.0f);
    }
}

// The UI hooks follow the level and fire on each call inside the band, while the log warning is
// held back by the RunOnce() latch until a recharge sets it again.
TEST(StatusPlayerFuel, OneWarningPerArmingAndHooksEveryStep) {
    CarRig rig;
    rig.start();
    int low = 0;
    counting(rig.personal->ThirdPercentOutOfGasUI(), low);
    engine::log::clearRecent();
    rig.stat->CurrentGas = 20.0f;
    // Burns of 0.1 take the tank through 19.9, 19.8 and 19.7, all inside the band: three hook
    // calls but one warning.
    for (int i = 0; i < 3; ++i) rig.stat->GasConsume(5.0f);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(engine::log::countRecent(kWarning), 1);

    // Leaving the band upwards without a refuel does not re-arm it.
    rig.stat->CurrentGas = 50.0f;
    rig.stat->GasConsume(5.0f);
    rig.stat->CurrentGas = 20.0f;
    rig.stat->GasConsume(5.0f);
    EXPECT_EQ(engine::log::countRecent(kWarning), 1);

    // A canister re-arms it: the next entry plays again.
    rig.stat->gasRecharge(1.0f);
    EXPECT_TRUE(rig.stat->RunOnce());
    // The canister only brought the tank from 19.9 to 20.9, still inside the band, so it is the
    // recharge itself that re-arms the warning and not a climb above 30.
    rig.stat->GasConsume(5.0f);
    EXPECT_EQ(engine::log::countRecent(kWarning), 2);
}

// With bigSize set, the plain hooks still fire but their scale counterparts stay silent, both for
// the low band and for reserve.
TEST(StatusPlayerFuel, GrownCarSkipsTheScaleHooks) {
    CarRig rig;
    rig.start();
    rig.basics->bigSize = true;
    int low = 0, lowScale = 0, out = 0, outScale = 0;
    counting(rig.personal->ThirdPercentOutOfGasUI(), low);
    counting(rig.personal->ThirdPercentOutOfGasUISCALE(), lowScale);
    counting(rig.stat->outOfGas, out);
    counting(rig.stat->outOfGasScale, outScale);
    rig.stat->CurrentGas = 10.0f;
    rig.stat->GasConsume(5.0f);
    rig.stat->CurrentGas = 0.0f;
    // This call burns from 0 to -0.1, which is outside the low band, so the low count stays at 1
    // while the reserve hook fires.
    rig.stat->GasConsume(5.0f);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(lowScale, 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(outScale, 0);
}

TEST(StatusPlayerFuel, ReserveIsEnteredOnce) {
    CarRig rig;
    rig.start();
    int out = 0;
    counting(rig.stat->outOfGas, out);
    rig.stat->CurrentGas = 0.05f;
    // The first call burns 0.05 down to -0.05 and enters reserve. The other four find the tank
    // below 0 and reserve already set, so they neither burn nor fire the hook again.
    for (int i = 0; i < 5; ++i) rig.stat->GasConsume(5.0f);
    EXPECT_EQ(out, 1);
    // Consumption stops below 0: the tank stays one step's burn under.
    EXPECT_NEAR(rig.stat->CurrentGas, -0.05f, 1e-6f);
}

// An infinite burn would leave the tank at minus infinity and start reserve, and a NaN would stick
// through all later arithmetic. Both calls must leave the 40 units untouched.
TEST(StatusPlayerFuel, NonFiniteBurnNeverReachesTheTank) {
    CarRig rig;
    rig.start();
    rig.stat->CurrentGas = 40.0f;
    rig.stat->GasConsume(std::numeric_limits<float>::infinity());
    rig.stat->GasConsume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rig.stat->CurrentGas, 40.0f);
    EXPECT_FALSE(rig.stat->isReserve);
}

TEST(StatusPlayerFuel, CanisterOverfillsUntilTheNextCall) {
    CarRig rig;
    rig.start();
    int canister = 0, refuel = 0;
    counting(rig.stat->gasRefuelFeelTOGAS, canister);
    counting(rig.stat->gasRefuelFeel, refuel);
    rig.stat->CurrentGas = 90.0f;
    // A canister adds its whole amount at once, not per second, and the sum is not clamped: 90 is
    // below capacity, so 90 + 40 gives 130.
    rig.stat->gasRecharge(40.0f);
    EXPECT_EQ(rig.stat->CurrentGas, 130.0f);
    EXPECT_EQ(rig.hudFuelText->text, "130");
    EXPECT_EQ(rig.carFuelText->text, "130 / 100");
    EXPECT_EQ(canister, 1);

    // The next recharge (or refuel) clamps back to the tank and fires nothing.
    rig.stat->gasRecharge(40.0f);
    EXPECT_EQ(rig.stat->CurrentGas, 100.0f);
    EXPECT_EQ(canister, 1);
    rig.stat->CurrentGas = 130.0f;
    rig.stat->gasRefuel(10.0f);
    // The station clamps an overfull tank just as the canister does: 130 drops to 100, the 10
    // units are not added and the refuel hook stays silent.
    EXPECT_EQ(rig.stat->CurrentGas, 100.0f);
    EXPECT_EQ(refuel, 0);
}

TEST(StatusPlayerFuel, CanisterLeavesReserveAndStopsALowWarning) {
    CarRig rig;
    rig.start();
    rig.stat->CurrentGas = 0.0f;
    // The burn happens before reserve is entered, leaving -0.1 in the tank; that is why the
    // 10-unit canister ends at 9.9 and not 10.
    rig.stat->GasConsume(5.0f);
    ASSERT_TRUE(rig.stat->isReserve);
    int reset = 0;
    counting(rig.stat->resetSpeedFeel, reset);
    rig.stat->gasRecharge(10.0f);
    EXPECT_FALSE(rig.stat->isReserve);
    EXPECT_EQ(rig.stat->currentSpeed, 10.0f);
    EXPECT_EQ(reset, 1);
    EXPECT_NEAR(rig.stat->CurrentGas, 9.9f, 1e-5f);
}

struct RefuelCase {
    const char* name;
    float before;
    bool moving;  // driving at full speed (well above 10 % of the base speed)
    bool reserve;
    float after;
    // True when fuel really went in. Only then does the refuel hook fire, reserve end and the
    // warning re-arm.
    bool added;
};

TEST(StatusPlayerFuel, StationRefuel) {
    const RefuelCase cases[] = {
        {"at rest, low tank: fills at amount per second", 20.0f, false, false, 20.5f, true},
        {"at rest in reserve: fills and leaves reserve", -0.1f, false, true, 0.4f, true},
        {"moving: nothing", 20.0f, true, false, 20.0f, false},
        {"full tank: set to capacity, reserve kept", 100.0f, false, true, 100.0f, false},
        {"overfull tank: back to capacity", 130.0f, false, false, 100.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarRig rig;
        rig.start();
        // Released with the boost blocked the car stands; held it drives at full speed. The car's
        // horizontal speed is taken at the end of a physics step.
        if (c.moving) rig.hold(1.0f, 0.0f);
        // The step comes before the tank is set, since a driving car burns fuel during it and
        // would shift the starting level.
        rig.step();
        rig.stat->CurrentGas = c.before;
        rig.stat->isReserve = c.reserve;
        // Reserve is set by hand here, so the matching reduced speed must be too; otherwise the
        // later check for 10 could not show that refuelling restores it.
        rig.stat->currentSpeed = c.reserve ? 7.5f : 10.0f;
        int refuel = 0;
        counting(rig.stat->gasRefuelFeel, refuel);
        // A station calls it once per frame: 25 units per second over the 0.02 s frame.
        rig.stat->gasRefuel(25.0f);
        // 25 per second over 0.02 s adds 0.5: 20 becomes 20.5, and -0.1 becomes 0.4.
        EXPECT_NEAR(rig.stat->CurrentGas, c.after, 1e-4f);
        EXPECT_EQ(refuel, c.added ? 1 : 0);
        EXPECT_EQ(rig.stat->isReserve, c.added ? false : c.reserve);
        if (c.added) {
            EXPECT_EQ(rig.stat->currentSpeed, 10.0f);
            EXPECT_TRUE(rig.stat->RunOnce());
        }
    }
}

struct SpeedOpCase {
    const char* name;
    // Holding the operation as a callable lets it run on a fresh rig both outside and in reserve.
    std::function<void(Status_Player&)> op;
    float normalSpeed;  // currentSpeed after the operation outside reserve (from 10, base 10)
};

TEST(StatusPlayerSpeed, OperationsAreIgnoredInReserve) {
    const SpeedOpCase cases[] = {
        {"AddSpeed", [](Status_Player& s) { s.AddSpeed(4.0f); }, 14.0f},
        {"RemoveSpeed", [](Status_Player& s) { s.RemoveSpeed(4.0f); }, 6.0f},
        {"ResetSpeed", [](Status_Player& s) { s.ResetSpeed(); }, 10.0f},
        {"SlowdownSpeed", [](Status_Player& s) { s.SlowdownSpeed(3.0f); }, 7.0f},
    };
    for (const auto& c : cases) {
        for (bool reserve : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reserve ? " in reserve" : " normal"));
            CarRig rig;
            rig.start();
            int hooks = 0;
            // One counter listens to all three hooks, so a total of 1 also shows that an operation
            // fired no hook belonging to another.
            for (auto* h : {&rig.stat->addSpeedFeel, &rig.stat->removeSpeedFeel, &rig.stat->resetSpeedFeel})
                counting(*h, hooks);
            if (reserve) {
                rig.stat->CurrentGas = 0.0f;
                // Reserve is entered through a real burn, so the 7.5 comes from Status_Player and
                // not from the test.
                rig.stat->GasConsume(5.0f);
                ASSERT_EQ(rig.stat->currentSpeed, 7.5f);
            }
            c.op(*rig.stat);
            EXPECT_EQ(rig.stat->currentSpeed, reserve ? 7.5f : c.normalSpeed);
            // SlowdownSpeed changes the working speed without firing any of the three counted
            // hooks.
            const bool hasHook = std::string(c.name) != "SlowdownSpeed";
            EXPECT_EQ(hooks, !reserve && hasHook ? 1 : 0);
        }
    }
}

// downForce subtracts its value from the vertical velocity only: 1 - 4 = -3. In reserve the second
// call must do nothing, or y would reach -7.
TEST(StatusPlayerSpeed, DownForceOnlyOutsideReserve) {
    CarRig rig;
    rig.start();
    rig.rb->setVelocity(engine::Vector3(3.0f, 1.0f, -2.0f));
    rig.stat->downForce(4.0f);
    EXPECT_EQ(rig.rb->velocity(), engine::Vector3(3.0f, -3.0f, -2.0f));
    rig.stat->CurrentGas = 0.0f;
    rig.stat->GasConsume(5.0f);
    rig.stat->downForce(4.0f);
    EXPECT_EQ(rig.rb->velocity(), engine::Vector3(3.0f, -3.0f, -2.0f));
}

// Unlike ResetSpeed, this one does not test for reserve: the working speed returns to 10 and the
// hook fires while isReserve stays true.
TEST(StatusPlayerSpeed, ResetSpeedrealAppliesInReserveAndKeepsIt) {
    CarRig rig;
    rig.start();
    rig.stat->CurrentGas = 0.0f;
    rig.stat->GasConsume(5.0f);
    int reset = 0;
    counting(rig.stat->resetSpeedFeel, reset);
    rig.stat->ResetSpeedreal();
    EXPECT_EQ(rig.stat->currentSpeed, 10.0f);
    EXPECT_TRUE(rig.stat->isReserve);
    EXPECT_EQ(reset, 1);
}

TEST(StatusPlayerLevel, UpLevelScalesTheBasesOnly) {
    CarRig rig(100.0f, 0.0f, 10.0f);
    rig.start();
    // The results fit a speed factor of half the new level and a tank factor of the new level,
    // both compounding. Speed: 10 * 1 = 10, 10 * 1.5 = 15, 15 * 2 = 30. Tank: 100 * 2 = 200, 200 *
    // 3 = 600, 600 * 4 = 2400.
    const float speeds[] = {10.0f, 15.0f, 30.0f};
    const float tanks[] = {200.0f, 600.0f, 2400.0f};
    for (int i = 0; i < 3; ++i) {
        rig.stat->UpLevel();
        EXPECT_EQ(rig.stat->currentLevel, i + 2);
        EXPECT_EQ(rig.stat->speed, speeds[i]);
        EXPECT_EQ(rig.stat->Gas, tanks[i]);
        EXPECT_EQ(rig.hudLevelText->text, std::to_string(i + 2));
    }
    // Levelling leaves the working speed and the fuel in the tank alone; the new base speed takes
    // effect only once ResetSpeed copies it over.
    EXPECT_EQ(rig.stat->currentSpeed, 10.0f);
    EXPECT_EQ(rig.stat->CurrentGas, 100.0f);
    rig.stat->ResetSpeed();
    EXPECT_EQ(rig.stat->currentSpeed, 30.0f);
}

TEST(StatusPlayerFuel, ResetGasSetsTankAndCost) {
    CarRig rig;
    rig.start();
    // Capacity and cost are first moved off their usual 100 and 5 so that the reset is visible.
    // The fuel itself must stay at 40, as ResetGas does not fill the tank.
    rig.stat->Gas = 250.0f;
    rig.stat->CurrentGas = 40.0f;
    rig.basics->setGasCost(2.0f);
    rig.stat->ResetGas();
    EXPECT_EQ(rig.stat->Gas, 100.0f);
    EXPECT_EQ(rig.basics->GasCost(), 5.0f);
    EXPECT_EQ(rig.stat->CurrentGas, 40.0f);
}

}  // namespace
}  // namespace game::test
