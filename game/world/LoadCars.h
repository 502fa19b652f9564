// Switches off, when the scene starts, the props destroyed in earlier runs: every
// listed prop whose destroyed-prop record exists in the store is deactivated in its
// on create, before the props and arenas are created (its execution order is the
// earliest of the game's, see WorldComponents.cpp), so arenas count only the props
// still standing and recorded props never run at all.
//
// Each listed object is a prop's root (the object carrying its ImpactAUX) below an
// object carrying an Arena; its record key is built from the two object names.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace game {

class LoadCars : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> carsLv1;
    std::vector<engine::Ref<engine::GameObject>> carsLv2;
    std::vector<engine::Ref<engine::GameObject>> carsLv3;
    std::vector<engine::Ref<engine::GameObject>> carsLv4;
    std::vector<engine::Ref<engine::GameObject>> carsLv5;
    std::vector<engine::Ref<engine::GameObject>> carsLv6;

    void onCreate() override;

    // Props switched off by the last on create (for tests and traces).
    int Deactivated() const { return deactivated; }

  private:
    void Restore(const std::vector<engine::Ref<engine::GameObject>>& list, const char* listName);
    int deactivated = 0;
};

}  // namespace game
