#include "game/player/Status_Player.h"

#include "game/player/Player_Basics.h"
#include "game/player/StatDisplay.h"
#include "game/progress/SavedProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {
// The low band: above 0 and at most 30 % of the tank.
bool inLowBand(float current, float capacity) {
    // For a capacity of 100 the band runs from just above 0 up to 30; exactly 0 is excluded
    // because OutFuel handles it.
    return current > 0.0f && current <= 0.3f * capacity;
}
}  // namespace

void Status_Player::onStart() {
    player_Basics = getComponent<Player_Basics>();
    CurrentGas = Gas;
    currentPoints = SavedProgress::readFloat(world(), SaveKeys::playerMoney, Points);
    currentLevel = level;
    currentSpeed = speed;
    currentDamage = Damage;

    engine::GameObject* ui = world().findWithTag("UI");
    uiGeneral = ui ? ui->getComponent<GeneralStatDisplay>() : nullptr;
    myui = getComponent<PersonalStatDisplay>();
    if (!uiGeneral)
        engine::log::configFault(gameObject()->path(), "Status_Player",
                                 "no Ui_General on an object tagged \"UI\"");
    if (!myui) engine::log::configFault(gameObject()->path(), "Status_Player", "no UI_Personal on the car");
    if (!player_Basics)
        engine::log::configFault(gameObject()->path(), "Status_Player", "no Player_Basics on the car");

    // Start-up refreshes the car's own display first.
    if (myui) myui->attUI();
    if (uiGeneral) uiGeneral->attUI();
}

void Status_Player::refreshDisplays() {
    if (uiGeneral) uiGeneral->attUI();
    if (myui) myui->attUI();
}

bool Status_Player::grown() const {
    return player_Basics && player_Basics->bigSize;
}

engine::Rigidbody* Status_Player::body() {
    auto* rb = getComponent<engine::Rigidbody>();
    if (!rb) engine::log::configFault(gameObject()->path(), "Status_Player", "no Rigidbody on the car");
    return rb;
}

// --- money ---

namespace {
// The purse after a change: finite whatever the amounts (it is saved and shown), at most the
// largest float either way; a NaN amount changes nothing.
float purseAfter(float purse, float change) {
    if (std::isnan(change)) return purse;
    const float most = std::numeric_limits<float>::max();
    return std::clamp(purse + change, -most, most);
}
}  // namespace

void Status_Player::AddPoints(float n) {
    currentPoints = purseAfter(currentPoints, n);
    refreshDisplays();
    SavedProgress::write(world(), SaveKeys::playerMoney, currentPoints);
    addPointsFeel.invoke();
}

void Status_Player::RemovePoints(float n) {
    currentPoints = purseAfter(currentPoints, -n);
    refreshDisplays();
    SavedProgress::write(world(), SaveKeys::playerMoney, currentPoints);
    removePointsFeel.invoke();
}

// --- level ---

void Status_Player::UpLevel() {
    currentLevel += 1;
    const float L = static_cast<float>(currentLevel);
    // Only the bases scale (compounding); working values follow at their next reset.
    Gas = Gas * L;
    speed = speed * L * 0.5f;
    Damage = Damage * L * 0.25f;
    refreshDisplays();
    levelUpFeel.invoke();
}

// --- speed ---

void Status_Player::AddSpeed(float s) {
    if (isReserve) return;
    currentSpeed += s;
    addSpeedFeel.invoke();
}

void Status_Player::RemoveSpeed(float s) {
    if (isReserve) return;
    currentSpeed -= s;
    removeSpeedFeel.invoke();
}

void Status_Player::ResetSpeed() {
    if (isReserve) return;
    currentSpeed = speed;
    resetSpeedFeel.invoke();
}

// Unlike ResetSpeed this works in reserve too, giving back full base speed while isReserve stays
// set.
void Status_Player::ResetSpeedreal() {
    currentSpeed = speed;
    resetSpeedFeel.invoke();
}

void Status_Player::SlowdownSpeed(float reduceAmount) {
    if (isReserve) return;
    // Measured from the base, so repeated calls do not add up: with speed 20 and a reduction of 5
    // the result is 15 each time, and earlier AddSpeed gains are dropped.
    currentSpeed = speed - reduceAmount;
}

void Status_Player::downForce(float force) {
    if (isReserve) return;
    engine::Rigidbody* rb = body();
    if (!rb) return;
    engine::Vector3 v = rb->velocity();
    // Changes the velocity directly, once per call, without regard to mass or step time.
    v.y -= force;
    rb->setVelocity(v);
}

// --- damage ---

void Status_Player::AddDamage(float r) {
    currentDamage += r;
    addDamageFeel.invoke();
}

void Status_Player::RemoveDamage(float r) {
    currentDamage -= r;
    removeDamageFeel.invoke();
}

void Status_Player::ResetDamage() {
    currentDamage = Damage;
    resetDamageFeel.invoke();
}

// --- fuel ---

void Status_Player::GasConsume(float amount) {
    // A non-finite burn (a working speed of 0 divides by zero upstream) must never reach the tank.
    if (!std::isfinite(amount)) return;
    if (CurrentGas >= 0.0f) {
        // The last burn can take the tank slightly below 0, for example from 0.05 to -0.05; the
        // check above then skips further burns.
        CurrentGas -= world().time().fixedDeltaTime() * amount;
        refreshDisplays();
        if (inLowBand(CurrentGas, Gas) && myui) {
            myui->ThirdPercentOutOfGasUI().invoke();
            if (!grown()) myui->ThirdPercentOutOfGasUISCALE().invoke();
            // runOnce limits the warning to one start per refill, although this code runs on every
            // burning step in the band.
            if (runOnce) {
                myui->fuelUiWarningStop.play();
                runOnce = false;
            }
        }
    }
    // Also when the tank was already below 0 and the burn was skipped.
    if (CurrentGas <= 0.0f) OutFuel();
}

void Status_Player::OutFuel() {
    // GasConsume calls this on each step with an empty tank; the guard lets the hooks fire only on
    // entering reserve.
    if (isReserve) return;
    isReserve = true;
    currentSpeed = speed - 0.25f * speed;
    outOfGas.invoke();
    if (!grown()) outOfGasScale.invoke();
    if (myui) myui->OutOfGasUI().invoke();
}

void Status_Player::gasRefuel(float amount) {
    if (CurrentGas >= Gas) {
        CurrentGas = Gas;
        return;
    }
    // Nothing flows while the car moves at 10 % of its base speed or more.
    const float moving = player_Basics ? player_Basics->Speed() : 0.0f;
    if (moving >= 0.1f * speed) return;
    if (myui) myui->fuelUiWarningStop.stop();
    runOnce = true;
    // amount is a rate per second here, while gasRecharge adds its amount in one go. A small
    // overshoot above Gas is cut back by the next call.
    CurrentGas += world().time().deltaTime() * amount;
    gasRefuelFeel.invoke();
    refreshDisplays();
    // Must be cleared before ResetSpeed, which returns early in reserve and would leave the car at
    // 75 % speed.
    isReserve = false;
    ResetSpeed();
}

void Status_Player::gasRecharge(float amount) {
    if (CurrentGas >= Gas) {
        CurrentGas = Gas;
        return;
    }
    CurrentGas += amount;
    gasRefuelFeelTOGAS.invoke();
    refreshDisplays();
    isReserve = false;
    ResetSpeed();
    runOnce = true;
    // Above the band the canister stops the warning itself.
    if (CurrentGas <= 0.3f * Gas && myui) myui->fuelUiWarningStop.stop();
}

void Status_Player::ResetGas() {
    // Replaces the capacity, including any scaling from UpLevel, but leaves CurrentGas as it is.
    Gas = 100.0f;
    if (player_Basics) player_Basics->setGasCost(5.0f);
}

}  // namespace game
