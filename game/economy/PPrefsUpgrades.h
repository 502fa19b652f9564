// Re-applies upgrade levels bought in earlier runs and switches the car model: each
// ...Pref operation applies the effect of one level of one track to the player's car
// again and lights that level's pip; each ...Balls operation only lights the pip. The
// restore (PopUpBuyArea.LoadGame) calls them once per stored level, in level order.
// On create it switches on car model 0 when no car was ever bought.
//
// Sits on the shop object beside PopUpBuyArea. The level argument L is the number of
// levels already re-applied for the track: the operation applies level L + 1 and
// lights pip L.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace engine {
class Button;
}

namespace game {

class Player_Basics;
class Status_Player;

class PPrefsUpgrades : public engine::Component {
  public:
    engine::Ref<engine::GameObject> player;  // the object tagged "Player", found on create

    void onCreate() override;

    // Switches from model k - 1 to model k, k the stored "indexBuyCar", and resets the speed.
    void BuyNewCarPref();

    void ButtonTiresDamagePref(engine::Button* button, int damageIndex);
    void ButtonTiresDamageAreaPref(engine::Button* button, int damageAreaIndex);
    void ButtonBodySpeedPref(engine::Button* button, int speedIndex);
    void ButtonBodyIncomePref(engine::Button* button, int incomeIndex);
    void ButtonFuelCapacityPref(engine::Button* button, int fuelCapacityIndex);
    void ButtonFuelConsumePref(engine::Button* button, int fuelConsumeIndex);

    void UpdateTiresDamageBalls(engine::Button* button, int damageIndex);
    void UpdateTiresDamageAreaBalls(engine::Button* button, int damageAreaIndex);
    void UpdateBodySpeedBalls(engine::Button* button, int speedIndex);
    void UpgradeBodyIncomeBalls(engine::Button* button, int incomeIndex);
    void UpdateFuelCapacityBalls(engine::Button* button, int fuelCapacityIndex);
    void UpdateFuelConsumeBalls(engine::Button* button, int fuelConsumeIndex);

    // Switches car model 'index' of the player's cars on or off; an index outside the
    // list is a scene fault (reported once) and false.
    bool setCarActive(int index, bool active);
    int carCount() const;

  private:
    Status_Player* status() const;
    Player_Basics* basics() const;
    void lightPip(engine::Button* button, int level);
};

}  // namespace game
