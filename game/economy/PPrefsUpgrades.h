// Re-applies upgrade levels bought in earlier runs and switches the car model:
// restoreLevel applies the effect of one level of one track (its catalogue row) to the
// player's car again and lights that level's pip; lightPip only lights the pip. The
// restore (PopUpBuyArea.LoadGame) calls them once per stored level, in level order. On
// create it switches on car model 0 when no car was ever bought.
//
// Sits on the shop object beside PopUpBuyArea. The level argument L is the number of
// levels already re-applied for the track: the operation applies level L + 1 and
// lights pip L.
#pragma once

#include "game/economy/UpgradeCatalogue.h"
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

    // Re-applies level L + 1 of 'track' and lights pip L of its button. A track that needs a
    // car does nothing without an active one, and a level past the button's pips is skipped.
    void restoreLevel(const UpgradeCatalogue::TrackInfo& track, engine::Button* button, int level);
    // Lights pip L of the button (a button without a ButtonUpgrade is reported).
    void lightPip(engine::Button* button, int level);

    // Switches car model 'index' of the player's cars on or off; an index outside the
    // list is a scene fault (reported once) and false.
    bool setCarActive(int index, bool active);
    int carCount() const;

  private:
    Status_Player* status() const;
    Player_Basics* basics() const;
};

}  // namespace game
