#include "game/world/Arena.h"

#include "game/progress/SavedProgress.h"
#include "game/world/ArenaManager.h"
#include "game/world/ImpactAUX.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace game {

Arena* Arena::nearest(const engine::GameObject& object) {
    return object.getComponentInParent<Arena>();
}

void Arena::onActivate() {
    if (auto* zone = getComponent<engine::BoxCollider>())
        zone->setIsTrigger(true);
    else
        engine::log::configFault(gameObject()->path(), "Arena",
                                 "no BoxCollider for the arena's trigger zone");
    arenaManager = getComponentInParent<ArenaManager>();
    // Counted afresh on every activation: props switched off by the restore (or destroyed
    // objects) are not counted.
    qtdCars = 0;
    for (ImpactAUX* prop : gameObject()->getComponentsInChildren<ImpactAUX>())
        if (prop->enabled()) ++qtdCars;
}

void Arena::VerifyCar() {
    --qtdCars;
    // With 8 props, the third call leaves 5 and opens the gate; the fourth invokes OpenGate again.
    if (qtdCars > kGateOpensAt) return;
    OpenGate.invoke();
    // The flag keeps those repeated openings from advancing the stored index more than once per
    // arming.
    if (runOnce) {
        SavedProgress::write(
            world(), SaveKeys::currentArena,
            SavedProgress::addClamped(SavedProgress::readInt(world(), SaveKeys::currentArena), 1));
        runOnce = false;
    }
}

void Arena::onZoneEnter(engine::Collider& other) {
    // Other colliders, such as props, must not start the arena.
    if (!other.gameObject()->compareTag("Player")) return;
    ArenaManager* manager = arenaManager.get();
    if (!manager) {
        engine::log::configFault(gameObject()->path(), "Arena", "no ArenaManager above the arena");
        return;
    }
    manager->LoadArena();
    CloseGate.invoke();
    manager->MoveShopToStoredArena();
    runOnce = true;
}

void Arena::StartreloadChanceGas() {
    startRoutine(reloadChanceGas());
}

void Arena::StartreloadChanceGrowUp() {
    // Rolls start at 1, so a threshold of 0 can never be met.
    inicialChanceGrowUp = 0.0f;
}

engine::Routine Arena::reloadChanceGas() {
    // Zero takes effect before the wait, blocking further canisters at once.
    inicialChanceGas = 0.0f;
    co_await engine::WaitSeconds{kReloadChanceGasSeconds};
    inicialChanceGas = kChanceGasAfterReload;
}

}  // namespace game
