#include "game/economy/PPrefsUpgrades.h"

#include "game/economy/ActiveCar.h"
#include "game/economy/ButtonUpgrade.h"
#include "game/economy/UpgradeCatalogue.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "game/progress/SavedProgress.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

#include <string>

namespace game {

namespace cat = UpgradeCatalogue;

void PPrefsUpgrades::onCreate() {
    player = world().findWithTag("Player");
    // No car was ever bought: the first model is the one in use.
    if (!SavedProgress::has(world(), SaveKeys::indexBuyCar)) setCarActive(0, true);
}

Status_Player* PPrefsUpgrades::status() const {
    return player ? player->getComponent<Status_Player>() : nullptr;
}
Player_Basics* PPrefsUpgrades::basics() const {
    return player ? player->getComponent<Player_Basics>() : nullptr;
}

int PPrefsUpgrades::carCount() const {
    Player_Basics* pb = basics();
    return pb ? static_cast<int>(pb->cars.size()) : 0;
}

bool PPrefsUpgrades::setCarActive(int index, bool active) {
    Player_Basics* pb = basics();
    if (!pb || index < 0 || index >= static_cast<int>(pb->cars.size()) ||
        !pb->cars[static_cast<size_t>(index)]) {
        engine::log::configFault(gameObject()->path(), "PPrefsUpgrades",
                                 "no car model " + std::to_string(index));
        return false;
    }
    pb->cars[static_cast<size_t>(index)]->setActive(active);
    return true;
}

void PPrefsUpgrades::BuyNewCarPref() {
    const int k = SavedProgress::readInt(world(), SaveKeys::indexBuyCar);
    if (k < 0 || k >= carCount()) {
        // A stored index beyond the scene's models: report it and keep to the first model,
        // so that exactly one model drives.
        engine::log::configFault(
            gameObject()->path(), "PPrefsUpgrades",
            "stored indexBuyCar " + std::to_string(k) + " has no car model; using model 0");
        setCarActive(0, true);
    } else {
        if (k >= 1) setCarActive(k - 1, false);
        setCarActive(k, true);
    }
    if (Status_Player* s = status()) s->ResetSpeed();
}

void PPrefsUpgrades::lightPip(engine::Button* button, int level) {
    ButtonUpgrade* u = upgradeOf(button);
    if (!u) {
        engine::log::configFault(gameObject()->path(), "PPrefsUpgrades",
                                 "buy button without a ButtonUpgrade");
        return;
    }
    u->lightPip(level);
}

void PPrefsUpgrades::ButtonTiresDamagePref(engine::Button* button, int damageIndex) {
    ActiveCar car = ActiveCar::of(player.get());
    if (!car) return;
    car.addDestructionForce(cat::kDamagePerLevel);
    lightPip(button, damageIndex);
    car.invokeDamageBuy(damageIndex);
}

void PPrefsUpgrades::ButtonTiresDamageAreaPref(engine::Button* button, int damageAreaIndex) {
    ActiveCar car = ActiveCar::of(player.get());
    if (!car) return;
    ButtonUpgrade* u = upgradeOf(button);
    if (u && damageAreaIndex >= u->qtdOfBalls) return;
    car.growWheels(cat::kAreaPerLevel);
    lightPip(button, damageAreaIndex);
}

void PPrefsUpgrades::ButtonBodySpeedPref(engine::Button* button, int speedIndex) {
    if (Status_Player* s = status()) s->AddSpeed(cat::kSpeedPerLevel);
    lightPip(button, speedIndex);
    if (ActiveCar car = ActiveCar::of(player.get())) car.invokeSpeedBuy(speedIndex);
}

void PPrefsUpgrades::ButtonBodyIncomePref(engine::Button* button, int incomeIndex) {
    // The bonus itself lives in the stored "Income", which every prop payment reads.
    lightPip(button, incomeIndex);
}

void PPrefsUpgrades::ButtonFuelCapacityPref(engine::Button* button, int fuelCapacityIndex) {
    if (Status_Player* s = status()) {
        s->Gas += cat::kGasPerLevel;
        s->CurrentGas = s->Gas;  // the restored tank starts full
    }
    lightPip(button, fuelCapacityIndex);
}

void PPrefsUpgrades::ButtonFuelConsumePref(engine::Button* button, int fuelConsumeIndex) {
    if (Player_Basics* pb = basics()) pb->gasCost -= cat::kGasCostPerLevel;
    lightPip(button, fuelConsumeIndex);
}

void PPrefsUpgrades::UpdateTiresDamageBalls(engine::Button* button, int damageIndex) {
    lightPip(button, damageIndex);
}
void PPrefsUpgrades::UpdateTiresDamageAreaBalls(engine::Button* button, int damageAreaIndex) {
    lightPip(button, damageAreaIndex);
}
void PPrefsUpgrades::UpdateBodySpeedBalls(engine::Button* button, int speedIndex) {
    lightPip(button, speedIndex);
}
void PPrefsUpgrades::UpgradeBodyIncomeBalls(engine::Button* button, int incomeIndex) {
    lightPip(button, incomeIndex);
}
void PPrefsUpgrades::UpdateFuelCapacityBalls(engine::Button* button, int fuelCapacityIndex) {
    lightPip(button, fuelCapacityIndex);
}
void PPrefsUpgrades::UpdateFuelConsumeBalls(engine::Button* button, int fuelConsumeIndex) {
    lightPip(button, fuelConsumeIndex);
}

}  // namespace game
