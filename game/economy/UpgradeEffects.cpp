#include "game/economy/UpgradeEffects.h"

#include "game/economy/ActiveCar.h"
#include "game/player/Player_Basics.h"
#include "game/player/Status_Player.h"
#include "game/progress/SavedProgress.h"

namespace game {

using UpgradeCatalogue::Effect;

void applyUpgradeEffect(const UpgradeCatalogue::TrackInfo& track, const UpgradeTarget& target, Apply how) {
    switch (track.effect) {
        case Effect::DestructionForce:
            ActiveCar::of(target.player).addDestructionForce(track.perLevel);
            return;
        case Effect::WheelSize:
            ActiveCar::of(target.player).growWheels(track.perLevel);
            return;
        case Effect::WorkingSpeed:
            if (target.status) target.status->AddSpeed(track.perLevel);  // nothing in reserve
            return;
        case Effect::Income:
            // Restored levels add nothing: the bonus itself lives in the stored "Income".
            if (how == Apply::Buy)
                SavedProgress::write(
                    target.world, SaveKeys::Income,
                    SavedProgress::addClamped(SavedProgress::readInt(target.world, SaveKeys::Income),
                                              static_cast<int>(track.perLevel)));
            return;
        case Effect::TankCapacity:
            if (target.status) {
                target.status->Gas += track.perLevel;
                if (how == Apply::Restore) target.status->CurrentGas = target.status->Gas;
            }
            return;
        case Effect::FuelBurn:
            if (target.basics) target.basics->gasCost -= track.perLevel;
            return;
    }
}

void runUpgradeCarHook(const UpgradeCatalogue::TrackInfo& track, engine::GameObject* player, int level) {
    if (track.effect != Effect::DestructionForce && track.effect != Effect::WorkingSpeed) return;
    ActiveCar car = ActiveCar::of(player);
    if (!car) return;
    if (track.effect == Effect::DestructionForce)
        car.invokeDamageBuy(level);
    else
        car.invokeSpeedBuy(level);
}

}  // namespace game
