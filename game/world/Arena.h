// One arena of the chain: counts the props standing in it, opens its gate when few
// are left (and moves the saved arena index on, once per arming), switches play on
// when the player drives into its trigger zone, and owns the drop chances that its
// props roll against when they are fully destroyed.
//
// Sits on the arena's object, below the ArenaManager; the object's BoxCollider is
// the arena's trigger zone. Props (objects with ImpactAUX) lie below it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace game {

class ArenaManager;

class Arena : public engine::Component {
  public:
    engine::EventHook OpenGate;   // the standing props dropped to 5 or fewer (replayed on every later one)
    engine::EventHook CloseGate;  // the player entered the trigger zone
    // Canister threshold: a canister drops when the roll (1 to 149) is at most this value.
    float inicialChanceGas = 6.0f;
    // Grow-up threshold: an item drops when the roll (1 to 79) is at most this value.
    float inicialChanceGrowUp = 1.0f;

    // Chance a canister gets back 2 s after a drop, whatever the configured value was.
    static constexpr float kChanceGasAfterReload = 6.0f;
    static constexpr float kReloadChanceGasSeconds = 2.0f;
    // The gate opens when the standing props are at most this many.
    static constexpr int kGateOpensAt = 5;

    void onActivate() override;
    void onZoneEnter(engine::Collider& other) override;

    // One prop of this arena was fully destroyed (a listener on every prop's onFullDestroy).
    void VerifyCar();
    // A canister dropped: no canister chance for 2 s of game time, then 6.
    void StartreloadChanceGas();
    // A grow-up item dropped: no further one in this arena for the rest of its life.
    void StartreloadChanceGrowUp();

    int QtdCars() const { return qtdCars; }
    bool RunOnce() const { return runOnce; }
    ArenaManager* Manager() const { return arenaManager.get(); }

    // The nearest Arena on the object or its ancestors (the arena a prop belongs to), or null.
    static Arena* nearest(const engine::GameObject& object);

  private:
    engine::Routine reloadChanceGas();

    engine::Ref<ArenaManager> arenaManager;
    int qtdCars = 0;      // props still standing
    bool runOnce = true;  // the next gate opening advances the saved arena index
};

}  // namespace game
