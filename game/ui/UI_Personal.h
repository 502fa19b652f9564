// The display that travels with the player's car: fuel as "48 / 100" with a bar
// scaled to the tank, money and level. Sits on the car's own object next to
// Status_Player and reads it; also carries the low-fuel and out-of-fuel hooks
// that Status_Player invokes (PersonalStatDisplay).
#pragma once

#include "game/player/StatDisplay.h"
#include "game/ui/StatPanel.h"
#include "platform/core/Handle.h"

namespace game {

class UI_Personal : public PersonalStatDisplay, public StatPanel {
  public:
    // 'me' is taken on create so the stat sheet's first refresh (its on start) finds it.
    void onCreate() override;
    void onStart() override;
    void onFrame() override { lookingatscreen(); }

    // Refreshes the enabled groups from the Status_Player on this object.
    void attUI() override;
    void lookingatscreen() { turnToCamera(*this, "UI_Personal"); }

  private:
    void showFuel(const Status_Player& stat) override;

    engine::Ref<engine::GameObject> me;
};

}  // namespace game
