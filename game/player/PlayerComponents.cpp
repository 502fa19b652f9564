#include "game/player/PlayerComponents.h"

#include "game/player/CarBoostScript.h"
#include "game/player/GrowUpItem.h"
#include "game/player/GrowupAUX.h"
#include "game/player/JoystickKeys.h"
#include "game/player/Joystick_Inputs.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "game/player/TimerGrowUpUI.h"
#include "platform/feedback/FeedbackRegistration.h"
#include "platform/scene/Registry.h"
#include "platform/ui/TextLabel.h"

namespace game {

void registerPlayerComponents(engine::ComponentRegistry& r) {
    // The stat sheet sets its working values from the configured bases and the stored
    // money on start; start-up work that re-applies stored upgrades to those values
    // (the arena manager's restore) must run after it, so it starts early.
    r.add<Status_Player>("Status_Player")
        .order(-50)
        .field("OngrowUpCollect", &Status_Player::OngrowUpCollect)
        .field("gasRefuelFeel", &Status_Player::gasRefuelFeel)
        .field("gasRefuelFeelTOGAS", &Status_Player::gasRefuelFeelTOGAS)
        .field("outOfGas", &Status_Player::outOfGas)
        .field("outOfGasScale", &Status_Player::outOfGasScale)
        .field("levelUpFeel", &Status_Player::levelUpFeel)
        .field("addPointsFeel", &Status_Player::addPointsFeel)
        .field("removePointsFeel", &Status_Player::removePointsFeel)
        .field("addSpeedFeel", &Status_Player::addSpeedFeel)
        .field("removeSpeedFeel", &Status_Player::removeSpeedFeel)
        .field("resetSpeedFeel", &Status_Player::resetSpeedFeel)
        .field("addDamageFeel", &Status_Player::addDamageFeel)
        .field("removeDamageFeel", &Status_Player::removeDamageFeel)
        .field("resetDamageFeel", &Status_Player::resetDamageFeel)
        .field("Gas", &Status_Player::Gas)
        .field("CurrentGas", &Status_Player::CurrentGas)
        .field("isReserve", &Status_Player::isReserve)
        .field("Points", &Status_Player::Points)
        .field("currentPoints", &Status_Player::currentPoints)
        .field("level", &Status_Player::level)
        .field("currentLevel", &Status_Player::currentLevel)
        .field("speed", &Status_Player::speed)
        .alias("Speed")
        .field("currentSpeed", &Status_Player::currentSpeed)
        .field("Damage", &Status_Player::Damage)
        .field("currentDamage", &Status_Player::currentDamage)
        .readonly("runOnce", &Status_Player::RunOnce)
        .method("AddPoints", &Status_Player::AddPoints)
        .method("RemovePoints", &Status_Player::RemovePoints)
        .method("UpLevel", &Status_Player::UpLevel)
        .method("AddSpeed", &Status_Player::AddSpeed)
        .method("RemoveSpeed", &Status_Player::RemoveSpeed)
        .method("ResetSpeed", &Status_Player::ResetSpeed)
        .method("ResetSpeedreal", &Status_Player::ResetSpeedreal)
        .method("SlowdownSpeed", &Status_Player::SlowdownSpeed)
        .method("downForce", &Status_Player::downForce)
        .method("AddDamage", &Status_Player::AddDamage)
        .method("RemoveDamage", &Status_Player::RemoveDamage)
        .method("ResetDamage", &Status_Player::ResetDamage)
        .method("GasConsume", &Status_Player::GasConsume)
        .method("gasRefuel", &Status_Player::gasRefuel)
        .method("gasRecharge", &Status_Player::gasRecharge)
        .method("ResetGas", &Status_Player::ResetGas);

    r.add<Player_Basics>("Player_Basics")
        .field("walkFeel", &Player_Basics::walkFeel)
        .field("gasCost", &Player_Basics::gasCost)
        .alias("GasCost")
        .field("modelToRotate", &Player_Basics::modelToRotate)
        .readonly("Speed", &Player_Basics::Speed)
        .readonly("horizontalVelocity", &Player_Basics::horizontalVelocity)  // Speed is its length
        .property("CanMove", &Player_Basics::CanMove, &Player_Basics::setCanMove)
        .alias("canMove")  // the field itself
        .field("bigSize", &Player_Basics::bigSize)
        .field("cars", &Player_Basics::cars)
        .alias("Cars")
        .field("outOfGasScaleFeel", &Player_Basics::outOfGasScaleFeel)
        .field("outofGasThirdPercentFeel", &Player_Basics::outofGasThirdPercentFeel)
        .field("growTimeIn", &Player_Basics::growTimeIn)
        .field("growTimeOut", &Player_Basics::growTimeOut)
        .field("growUI", &Player_Basics::growUI)
        .field("OnBoost", &Player_Basics::OnBoost)
        .field("boostForce", &Player_Basics::boostForce)
        .field("timerBoost", &Player_Basics::timerBoost)
        .field("fricctionValue", &Player_Basics::fricctionValue)
        .field("canBoost", &Player_Basics::canBoost)
        .field("oldDestructionValue", &Player_Basics::oldDestructionValue)
        .method("ConsumeGrowUpItem", &Player_Basics::ConsumeGrowUpItem);

    r.add<GrowupAUX>("GrowupAUX").field("isGrowUp", &GrowupAUX::isGrowUp).alias("IsGrowUp");

    r.add<GrowUpItem>("GrowUpItem")
        .field("OnAwake", &GrowUpItem::OnAwake)
        .field("OnCollect", &GrowUpItem::OnCollect);

    r.add<TimerGrowUpUI>("TimerGrowUpUI")
        .field("timerText", &TimerGrowUpUI::timerText)
        .field("currentTimer", &TimerGrowUpUI::currentTimer)
        .field("timerAUX", &TimerGrowUpUI::timerAUX);

    r.add<CarBoostScript>("CarBoostScript")
        .field("gainPercent", &CarBoostScript::gainPercent)
        .field("downForce", &CarBoostScript::downForce)
        .field("delay", &CarBoostScript::delay)
        .field("activeFeel", &CarBoostScript::activeFeel)
        .field("impactFeel", &CarBoostScript::impactFeel);

    r.add<Joystick_Inputs>("Joystick_Inputs")
        .field("radiusJoystick", &Joystick_Inputs::radiusJoystick)
        .field("Joystick", &Joystick_Inputs::Joystick)
        .field("JoystickBG", &Joystick_Inputs::JoystickBG)
        .field("joystickPack", &Joystick_Inputs::joystickPack)
        .field("JoystickVec", &Joystick_Inputs::JoystickVec)
        .readonly("joystickTouchPos", &Joystick_Inputs::TouchPos)
        .readonly("joystickOriginalPos", &Joystick_Inputs::OriginalPos)
        .readonly("joystickRadius", &Joystick_Inputs::Radius)
        .method("PointerDown", &Joystick_Inputs::PointerDown)
        .method("Drag", static_cast<void (Joystick_Inputs::*)()>(&Joystick_Inputs::Drag))
        .method("PointerUp", &Joystick_Inputs::PointerUp);
    r.add<JoystickKeys>("JoystickKeys")
        .field("stickDeadZone", &JoystickKeys::stickDeadZone)
        .readonly("steering", &JoystickKeys::Steering);
}

}  // namespace game
