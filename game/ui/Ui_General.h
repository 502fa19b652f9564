// The screen-wide display of the player's values (fuel, money, level). Sits on
// the object tagged "UI" and reads the Status_Player of the object tagged
// "Player". It never polls: Status_Player calls attUI after every change.
#pragma once

#include "game/player/StatDisplay.h"
#include "game/ui/StatPanel.h"
#include "platform/core/Handle.h"

#include <string>

namespace game {

class Ui_General : public GeneralStatDisplay, public StatPanel {
  public:
    std::string UINAME;  // a configured name; no logic reads it

    void onCreate() override;
    void onFrame() override { lookingatscreen(); }

    // Refreshes the enabled groups from the player's Status_Player.
    void attUI() override;
    void lookingatscreen() { turnToCamera(*this, "Ui_General"); }

  private:
    void showFuel(const Status_Player& stat) override;

    engine::Ref<engine::GameObject> player;
};

}  // namespace game
