/*
 * Binds the wheel-drive, display-mount and fuel classes to text names in the registry it is
 * handed. Each add call ties one class to its name, and the calls chained to it tie members: field
 * takes a data member, readonly takes a getter, and method takes a function. registerAllComponents
 * passes in the shared registry, after the engine modules and the player family.
 */
#include "game/player/WheelFuelComponents.h"

#include "game/player/CarControllerr.h"
#include "game/player/CarDisplayMount.h"
#include "game/player/GasStationScript.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Registry.h"

namespace game {

void registerWheelFuelComponents(engine::ComponentRegistry& r) {
    // The joystick values and pos go through getters, so they are exposed for reading, while the
    // configured fields bind the data member itself.
    r.add<CarControllerr>("CarControllerr")
        .field("onSpeedBuy", &CarControllerr::onSpeedBuy)
        .field("onDamageBuy", &CarControllerr::onDamageBuy)
        .field("wheels", &CarControllerr::wheels)
        .field("meshWheels", &CarControllerr::meshWheels)
        .field("Torque", &CarControllerr::Torque)
        .field("Break", &CarControllerr::Break)
        .field("Steer", &CarControllerr::Steer)
        .field("isFourWheel", &CarControllerr::isFourWheel)
        .field("isPlayerModelFour", &CarControllerr::isPlayerModelFour)
        .readonly("joystickAuxMotor", &CarControllerr::JoystickAuxMotor)
        .readonly("joystickAuxSteer", &CarControllerr::JoystickAuxSteer)
        .readonly("pos", &CarControllerr::Pos)
        .method("massCenter", &CarControllerr::massCenter);
    r.add<CarPieceFeels>("CarPieceFeels").field("partsDamage", &CarPieceFeels::partsDamage);
    r.add<CarDisplayMount>("CarDisplayMount")
        .field("display", &CarDisplayMount::display)
        .field("position", &CarDisplayMount::position);
    r.add<GasStationScript>("GasStationScript")
        .field("OnGasStationEnter", &GasStationScript::OnGasStationEnter)
        .field("OnGasStationExit", &GasStationScript::OnGasStationExit)
        .field("OnFullGas", &GasStationScript::OnFullGas)
        .field("gasFillPercent", &GasStationScript::gasFillPercent)
        .readonly("charging", &GasStationScript::Charging)
        .readonly("runOnce", &GasStationScript::RunOnce);
    // The text is the registered name, letter for letter; data that names this component has to
    // use the same spelling.
    r.add<GasColletable>("GasColletable")
        .field("OnAwake", &GasColletable::OnAwake)
        .field("OnCollect", &GasColletable::OnCollect)
        .field("amountGainOfGas", &GasColletable::amountGainOfGas);
}

}  // namespace game
