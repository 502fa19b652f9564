// The stat sheet of the player's car: money, fuel tank, level, speed and damage,
// each as a configured base and a working value, the out-of-fuel reserve state and
// the hooks fired on every change. Sits on the car's root object (tagged "Player")
// beside Player_Basics and UI_Personal; every payment, charge, refuel, slow-down or
// speed-up of the car goes through its operations.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace engine {
class Rigidbody;
}

namespace game {

class GeneralStatDisplay;
class PersonalStatDisplay;
class Player_Basics;

class Status_Player : public engine::Component {
  public:
    // --- hooks, configured in the scene ---
    engine::EventHook OngrowUpCollect;     // the grow-up item was collected by this car
    engine::EventHook gasRefuelFeel;       // gasRefuel added fuel
    engine::EventHook gasRefuelFeelTOGAS;  // gasRecharge added fuel
    engine::EventHook outOfGas;            // reserve began
    engine::EventHook outOfGasScale;       // reserve began while not grown
    engine::EventHook levelUpFeel;
    engine::EventHook addPointsFeel;
    engine::EventHook removePointsFeel;
    engine::EventHook addSpeedFeel;
    engine::EventHook removeSpeedFeel;
    engine::EventHook resetSpeedFeel;
    engine::EventHook addDamageFeel;
    engine::EventHook removeDamageFeel;
    engine::EventHook resetDamageFeel;

    // --- values ---
    float Gas = 0.0f;  // tank capacity in fuel units (configured)
    float CurrentGas =
        0.0f;  // fuel in the tank; may dip one step's burn below 0 or exceed Gas after a canister
    bool isReserve = false;  // ran dry: drives at 75 % of the base speed
    float Points = 0.0f;     // starting money when none is stored (configured)
    float currentPoints = 0.0f;
    int level = 0;  // starting level (configured)
    int currentLevel = 0;
    float speed = 0.0f;  // base speed, world units per second at full deflection (configured)
    float currentSpeed = 0.0f;
    float Damage = 0.0f;  // base damage (configured)
    float currentDamage = 0.0f;

    // Property Speed over the base speed.
    float Speed() const { return speed; }
    void setSpeed(float v) { speed = v; }

    void onStart() override;

    // Money: changes the purse, refreshes the displays, stores "playerMoney", fires the hook. The
    // purse stays finite: a change past the largest float stops there; a NaN amount is ignored.
    void AddPoints(float n);
    void RemovePoints(float n);

    void UpLevel();

    // Speed operations; all but ResetSpeedreal do nothing in reserve.
    void AddSpeed(float s);
    void RemoveSpeed(float s);
    void ResetSpeed();
    void ResetSpeedreal();
    void SlowdownSpeed(float reduceAmount);
    void downForce(float force);

    void AddDamage(float r);
    void RemoveDamage(float r);
    void ResetDamage();

    // Burns fuel at 'amount' units per second for one physics step.
    void GasConsume(float amount);
    // Adds fuel at 'amount' units per second for one frame (fuel station).
    void gasRefuel(float amount);
    // Adds 'amount' units at once (fuel canister).
    void gasRecharge(float amount);
    void ResetGas();

    // True while the car is grown (Player_Basics.bigSize).
    bool grown() const;

  private:
    void OutFuel();
    // The screen display first, then the car's own (StatDisplay.h).
    void refreshDisplays();
    engine::Rigidbody* body();

    engine::Ref<GeneralStatDisplay> uiGeneral;
    engine::Ref<PersonalStatDisplay> myui;
    engine::Ref<Player_Basics> player_Basics;
    bool runOnce = true;  // the low-fuel warning is armed

  public:
    // The low-fuel warning plays at the next entry into the low band (for watches and tests).
    bool RunOnce() const { return runOnce; }
};

}  // namespace game
