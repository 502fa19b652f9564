// Switches on the car model in use (the stored "indexBuyCar", model 0 when none is stored)
// in a scene without the shop, whose restore does it in the main level: a bonus course
// drives the player's own car. Every model is inactive as the scene loads; a stored index
// with no model in the car's list is a scene fault, reported, and model 0 drives.
//
// One anywhere in the scene; it acts on create, on the object tagged "Player".
#pragma once

#include "platform/core/Component.h"

namespace game {

class StoredCarModel : public engine::Component {
  public:
    void onCreate() override;

    // The model index switched on (-1 before on create or without a car model to switch on).
    int Active() const { return active; }

  private:
    int active = -1;
};

}  // namespace game
