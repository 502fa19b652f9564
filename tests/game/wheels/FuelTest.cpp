// Fuel stations and canisters: filling only while nearly at rest, the full-tank
// report once per visit, the first exit of the car's colliders ending the visit,
// wheel triggers not counting as the car, canister amounts and the warning stop.
#include "game/player/GasStationScript.h"
#include "tests/game/player/CarRig.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

// A warning sequence that plays for ten seconds, so "stopped" can be told from "ended".
engine::FeedbackPlayer longWarning(engine::GameObject* owner) {
    engine::FeedbackPlayer p = loggingSequence(owner, "test: warning starts");
    engine::FeedbackStep s;
    s.kind = engine::FeedbackStep::Kind::Log;
    // The step at ten seconds keeps the sequence busy. The canister test ticks no frames after
    // play(), so isPlaying() can only turn false there through an explicit stop.
    s.at = 10.0f;
    s.text = "test: warning ends";
    p.addStep(s);
    return p;
}

// Adds a station with a trigger box to the car rig and counts its hooks. The counters are bound to
// the hooks by reference, so they belong to this one rig object and must outlive its frames.
struct StationRig : CarRig {
    GasStationScript* station = nullptr;
    engine::Collider* body = nullptr;
    int entered = 0, exited = 0, full = 0, refuelled = 0;

    // fillPercent is the share of the tank added per second: 20 on a tank of 100 gives 2 units per
    // frame of 0.1 s.
    explicit StationRig(float fillPercent = 20.0f) {
        body = car->getComponent<engine::BoxCollider>();
        // Far from the car: these tests deliver the zone events themselves.
        engine::GameObject* s = world.createObject("Station");
        s->transform().setPosition(engine::Vector3(100.0f, 0.0f, 0.0f));
        s->addComponent<engine::BoxCollider>()->setIsTrigger(true);
        station = s->addComponent<GasStationScript>();
        station->gasFillPercent = fillPercent;
        // The listeners go in before start(), so a hook raised during start-up would be counted
        // too.
        counting(station->OnGasStationEnter, entered);
        counting(station->OnGasStationExit, exited);
        counting(station->OnFullGas, full);
        // This hook sits on the car's stat sheet, not on the station, and fires once for each
        // frame that really adds fuel.
        counting(stat->gasRefuelFeel, refuelled);
        start();
    }
    // Frames of 0.1 s (five physics steps each).
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.tick(0.1f);
    }
};

TEST(GasStation, FillsAtTheConfiguredRateOnlyWhileNearlyAtRest) {
    struct Case {
        const char* name;
        float deflection;  // joystick straight ahead; speed = deflection x 10
        bool fills;
    };
    const Case cases[] = {
        {"standing", 0.0f, true},
        {"crawling at 5 % of the base speed", 0.05f, true},
        {"driving through at 10 %", 0.1f, false},
        {"driving through at full speed", 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so the counters and the fuel start fresh.
        StationRig rig;
        rig.stat->CurrentGas = 40.0f;
        rig.hold(0.0f, c.deflection);
        rig.station->onZoneEnter(*rig.body);
        // Charging only says that the car is inside, so it is true in the fast cases as well.
        // Speed decides separately, frame by frame, whether fuel flows.
        EXPECT_TRUE(rig.station->Charging());
        rig.frames(10);  // one second: 20 % of 100 when filling
        rig.station->onZoneExit(*rig.body);
        EXPECT_FALSE(rig.station->Charging());
        // For the crawl: 40 + 20 from the station - 0.05 x 5 burnt in one second = 59.75.
        if (c.fills) {
            // The crawl burns a little (5 x 0.05 per second) while the station fills.
            EXPECT_NEAR(rig.stat->CurrentGas, 60.0f - c.deflection * 5.0f, 1e-3f);
            EXPECT_EQ(rig.refuelled, 10);
        } else {
            // Strictly less: the moving car must go on burning fuel inside the zone, not merely
            // gain none.
            EXPECT_LT(rig.stat->CurrentGas, 40.0f);
            EXPECT_EQ(rig.refuelled, 0);
        }
        EXPECT_EQ(rig.entered, 1);
        EXPECT_EQ(rig.exited, 1);
    }
}

// At 20 % per second each frame adds 2 units, so 25 frames give 50 and 50 frames give 100.
TEST(GasStation, EmptyToFullTakesOneHundredOverTheRateSecondsThenHolds) {
    StationRig rig(20.0f);
    rig.stat->CurrentGas = 0.0f;
    rig.station->onZoneEnter(*rig.body);
    rig.frames(25);
    EXPECT_NEAR(rig.stat->CurrentGas, 50.0f, 1e-3f);
    rig.frames(25);
    EXPECT_NEAR(rig.stat->CurrentGas, 100.0f, 1e-3f);
    rig.frames(10);
    EXPECT_EQ(rig.stat->CurrentGas, 100.0f);  // clamped at capacity, not above
}

TEST(GasStation, FullTankIsReportedOncePerVisit) {
    // The station reports a full tank from onZoneStay, not from the frame update, so the loop
    // delivers a stay before each frame.
    StationRig rig;
    rig.station->onZoneEnter(*rig.body);
    for (int i = 0; i < 20; ++i) {
        rig.station->onZoneStay(*rig.body);
        rig.frames(1);
    }
    EXPECT_EQ(rig.full, 1);
    // RunOnce() is true while a report is still due. The report clears it and the exit sets it
    // again for the next visit.
    EXPECT_FALSE(rig.station->RunOnce());
    rig.station->onZoneExit(*rig.body);
    EXPECT_TRUE(rig.station->RunOnce());
    rig.station->onZoneEnter(*rig.body);
    // No frame runs here. The tank is still full from the first visit, so the first stay reports
    // at once and the other four must stay silent.
    for (int i = 0; i < 5; ++i) rig.station->onZoneStay(*rig.body);
    EXPECT_EQ(rig.full, 2);
}

TEST(GasStation, FullReportWaitsUntilTheStationHasFilledTheTank) {
    StationRig rig(50.0f);
    rig.stat->CurrentGas = 80.0f;
    rig.station->onZoneEnter(*rig.body);
    int framesToFull = 0;
    // The stay comes before the frame, so a tank filled by one frame is seen only in the next
    // pass: 85, 90, 95, 100, then the report. The bound of 50 ends the loop if no report ever
    // comes.
    while (rig.full == 0 && framesToFull < 50) {
        rig.station->onZoneStay(*rig.body);
        rig.frames(1);
        ++framesToFull;
    }
    // 20 units at 50 per second: full after the fourth frame, reported at the next stay.
    EXPECT_EQ(framesToFull, 5);
}

// The station keeps a single charging flag and no count of the colliders inside: each enter raises
// the hook, and the first exit clears the flag whatever remains in the zone.
TEST(GasStation, FirstExitOfTwoCarCollidersEndsTheCharging) {
    StationRig rig;
    auto* second = rig.car->addComponent<engine::SphereCollider>();
    rig.stat->CurrentGas = 10.0f;
    rig.station->onZoneEnter(*rig.body);
    rig.station->onZoneEnter(*second);
    EXPECT_EQ(rig.entered, 2);
    rig.frames(5);
    const float afterHalfSecond = rig.stat->CurrentGas;
    EXPECT_NEAR(afterHalfSecond, 20.0f, 1e-3f);
    rig.station->onZoneExit(*rig.body);  // the sphere is still inside
    EXPECT_FALSE(rig.station->Charging());
    EXPECT_EQ(rig.exited, 1);
    rig.frames(5);
    // An exact comparison works because a standing car burns nothing and the station no longer
    // adds anything.
    EXPECT_EQ(rig.stat->CurrentGas, afterHalfSecond);
    // The late exit still raises the exit hook, although charging has already ended. Listeners
    // must cope with more than one exit per visit.
    rig.station->onZoneExit(*second);
    EXPECT_EQ(rig.exited, 2);
}

TEST(GasStation, WheelTriggersAndOtherCollidersAreNotTheCar) {
    StationRig rig;
    rig.stat->CurrentGas = 10.0f;
    // The wheel is a child of the car, so belonging to the car's hierarchy is not enough to count
    // as the car.
    engine::GameObject* wheel = rig.world.createObject("Wheel", rig.car);
    auto* wheelTrigger = wheel->addComponent<engine::SphereCollider>();
    wheelTrigger->setIsTrigger(true);
    rig.station->onZoneEnter(*wheelTrigger);
    rig.station->onZoneStay(*wheelTrigger);
    rig.frames(5);
    rig.station->onZoneExit(*wheelTrigger);
    EXPECT_FALSE(rig.station->Charging());
    // Counts never go down, so a sum of zero means that each of them is zero.
    EXPECT_EQ(rig.entered + rig.exited + rig.full, 0);
    EXPECT_EQ(rig.stat->CurrentGas, 10.0f);
}

TEST(GasStation, CarRemovedWhileChargingIsLeftAlone) {
    StationRig rig;
    rig.station->onZoneEnter(*rig.body);
    // rig.body and rig.stat are plain pointers to parts of the car, so nothing after this line
    // reads them. No exit is delivered either, which is why the charging flag stays set.
    rig.world.destroy(rig.car);
    rig.frames(3);  // the station's reference reads null: no call through it
    EXPECT_TRUE(rig.station->Charging());
}

// The amount is a percentage of the tank and is added without a clamp when the tank is below
// capacity: 90 + 40 = 130. At or above capacity nothing is added, the fuel is set to 100 and the
// recharge hook stays silent.
TEST(GasCanister, GivesItsShareOfTheTankAndAlwaysCallsOnCollect) {
    struct Case {
        const char* name;
        float before;
        bool reserve;
        float amount;  // percent of the tank
        float after;
        int rechargeHooks;
    };
    const Case cases[] = {
        {"40 % at 90 % overfills to 130 %", 90.0f, false, 40.0f, 130.0f, 1},
        {"full tank: nothing, OnCollect still", 100.0f, false, 40.0f, 100.0f, 0},
        {"overfull tank is set back to capacity", 130.0f, false, 40.0f, 100.0f, 0},
        {"still in the low band", 10.0f, false, 10.0f, 20.0f, 1},
        {"out of the low band", 10.0f, false, 30.0f, 40.0f, 1},
        {"in reserve", -0.1f, true, 25.0f, 24.9f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CarRig rig;
        rig.personal->fuelUiWarningStop = longWarning(rig.car);
        engine::GameObject* can = rig.world.createObject("Canister");
        can->transform().setPosition(engine::Vector3(100.0f, 0.0f, 0.0f));
        can->addComponent<engine::SphereCollider>()->setIsTrigger(true);
        auto* canister = can->addComponent<GasColletable>();
        canister->amountGainOfGas = c.amount;
        int awake = 0, recharged = 0;
        // No case ends at -1, so a collect hook that never ran would fail the comparison below.
        float fuelAtCollect = -1.0f;
        counting(canister->OnAwake, awake);
        counting(rig.stat->gasRefuelFeelTOGAS, recharged);
        canister->OnCollect.addListener([&] { fuelAtCollect = rig.stat->CurrentGas; });
        rig.start();
        EXPECT_EQ(awake, 1);
        // Set after start(), so nothing done at start-up can replace the values of the case.
        rig.stat->CurrentGas = c.before;
        rig.stat->isReserve = c.reserve;
        rig.personal->fuelUiWarningStop.play();
        // Without this check the final "not playing" would also pass for a warning that had never
        // begun.
        ASSERT_TRUE(rig.personal->fuelUiWarningStop.isPlaying());

        // No frame is ticked afterwards, so the fuel, the hooks, the reserve flag and the warning
        // must all be settled within this one call.
        canister->onZoneEnter(*rig.car->getComponent<engine::BoxCollider>());
        EXPECT_NEAR(rig.stat->CurrentGas, c.after, 1e-4f);
        EXPECT_NEAR(fuelAtCollect, c.after, 1e-4f);  // OnCollect comes after the fuel
        EXPECT_EQ(recharged, c.rechargeHooks);
        EXPECT_FALSE(rig.stat->isReserve);
        // Stopped either by the recharge (low band) or by the canister (above it).
        EXPECT_FALSE(rig.personal->fuelUiWarningStop.isPlaying());
    }
}

TEST(GasCanister, OnlyTheCarsOwnCollidersCollect) {
    CarRig rig;
    engine::GameObject* can = rig.world.createObject("Canister");
    auto* canister = can->addComponent<GasColletable>();
    canister->amountGainOfGas = 50.0f;
    int collected = 0;
    counting(canister->OnCollect, collected);
    rig.start();
    rig.stat->CurrentGas = 20.0f;
    engine::GameObject* wheel = rig.world.createObject("Wheel", rig.car);
    // Unlike the wheel in the station test, this sphere is not marked as a trigger. It is turned
    // away although it sits on a child of the car; a wrong pickup would show as 20 + 50 = 70.
    canister->onZoneEnter(*wheel->addComponent<engine::SphereCollider>());
    EXPECT_EQ(collected, 0);
    EXPECT_EQ(rig.stat->CurrentGas, 20.0f);
}

}  // namespace
}  // namespace game::test
