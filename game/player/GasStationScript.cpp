#include "game/player/GasStationScript.h"

#include "game/player/StatDisplay.h"
#include "game/player/Status_Player.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {
// The car's stat sheet when 'c' is one of the car's root colliders, else null.
Status_Player* carOf(engine::Collider& c) {
    return c.gameObject()->getComponent<Status_Player>();
}
}  // namespace

void GasStationScript::onZoneEnter(engine::Collider& other) {
    Status_Player* car = carOf(other);
    if (!car) return;
    charging = true;
    player = car;
    OnGasStationEnter.invoke();
}

void GasStationScript::onFrame() {
    if (!charging || !player) return;
    player->gasRefuel(gasFillPercent * player->Gas / 100.0f);
}

void GasStationScript::onZoneStay(engine::Collider& other) {
    if (!runOnce) return;
    Status_Player* car = carOf(other);
    if (!car) return;
    if (car->CurrentGas >= car->Gas) {
        OnFullGas.invoke();
        runOnce = false;
    }
}

void GasStationScript::onZoneExit(engine::Collider& other) {
    if (!carOf(other)) return;
    // Any of the car's colliders leaving ends the visit, even while another is still inside.
    charging = false;
    OnGasStationExit.invoke();
    runOnce = true;
}

void GasColletable::onStart() {
    OnAwake.invoke();
}

void GasColletable::onZoneEnter(engine::Collider& other) {
    if (!carOf(other)) return;
    GiveGas(amountGainOfGas, other);
    OnCollect.invoke();
}

void GasColletable::GiveGas(float amount, engine::Collider& other) {
    Status_Player* car = carOf(other);
    if (!car) return;
    car->gasRecharge(amount / 100.0f * car->Gas);
    if (car->CurrentGas > 0.3f * car->Gas) {
        // At or below the band gasRecharge stops the warning itself.
        if (PersonalStatDisplay* ui = car->getComponent<PersonalStatDisplay>())
            ui->fuelUiWarningStop.stop();
        else
            engine::log::configFault(car->gameObject()->path(), "Status_Player", "no UI_Personal on the car");
    }
}

}  // namespace game
