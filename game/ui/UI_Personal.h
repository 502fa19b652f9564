// The display that travels with the player's car: fuel as "48 / 100" with a bar
// scaled to the tank, money and level. Sits on the car's own object next to
// Status_Player and reads it; also carries the low-fuel and out-of-fuel hooks
// that Status_Player invokes (PersonalStatDisplay). Each frame the panel is kept above
// the car as the camera sees it: when its bottom would reach down over the car's body
// (a steep camera sees the car's length up the screen), it moves up the screen until
// it clears the body by 'roofGap' of the screen's height.
#pragma once

#include "game/player/StatDisplay.h"
#include "game/ui/StatPanel.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace game {

class UI_Personal : public PersonalStatDisplay, public StatPanel {
  public:
    // 'me' is taken on create so the stat sheet's first refresh (its on start) finds it.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

    float roofGap = 0.015f;  // screen heights between the car's top and the panel's bottom

    // Refreshes the enabled groups from the Status_Player on this object.
    void attUI() override;
    void lookingatscreen() { turnToCamera(*this, "UI_Personal"); }

  private:
    void showFuel(const Status_Player& stat) override;
    void keepAboveCar();

    engine::Ref<engine::GameObject> me;
    engine::Vector3 restPosition;  // myUI's own local place, the start of each frame's placement
    bool rested = false;
};

}  // namespace game
