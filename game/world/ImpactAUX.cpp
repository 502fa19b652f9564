#include "game/world/ImpactAUX.h"

#include "game/player/Status_Player.h"
#include "game/progress/SavedProgress.h"
#include "game/world/Arena.h"
#include "game/world/PropPayments.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/feedback/Haptics.h"
#include "platform/scene/InstancePool.h"

#include <climits>
#include <random>

namespace game {

int PropStages::next(int index, float damage) {
    if (index > kHalfDestroyed) return index;
    if (damage > kInitialDamage && index == kIntact) return kInitialDestroyed;
    if (damage > kHalfDamage && index == kInitialDestroyed) return kHalfDestroyed;
    if (damage > kFullDamage && index == kHalfDestroyed) return kFullDestroyed;
    return index;
}

LootRolls LootRolls::draw(uint32_t seed) {
    // A generator of its own per full destruction; its seed comes from the engine's generator,
    // so a run with a fixed --seed repeats its drops.
    std::mt19937 gen(seed);
    LootRolls r;
    // Both rolls come from one generator in this order; swapping them would change what a given
    // seed drops.
    r.gas = std::uniform_int_distribution<int>(1, kGasMax)(gen);
    r.growUp = std::uniform_int_distribution<int>(1, kGrowUpMax)(gen);
    return r;
}

void ImpactAUX::onCreate() {
    if (!OnGrowUpItem.owner()) OnGrowUpItem.setOwner(gameObject());
}

void ImpactAUX::onStart() {
    SetRefs();
}

void ImpactAUX::SetRefs() {
    arena = Arena::nearest(*gameObject());
    if (!arena) return;
    // Every full destruction of this prop counts down its arena.
    engine::Ref<Arena> target = arena;
    // Each call adds another listener, so running SetRefs twice would count the arena down twice
    // per destruction.
    onFullDestroy.addListener([target] {
        if (Arena* a = target.get()) a->VerifyCar();
    });
}

// Writes paid only when it returns true; the caller announces the payment only in that case.
bool ImpactAUX::Pay(Status_Player* player, float& paid) {
    if (!player) {
        engine::log::configFault(gameObject()->path(), "ImpactAUX",
                                 "no Status_Player on the object tagged \"Player\"");
        return false;
    }
    const float income = static_cast<float>(SavedProgress::readInt(world(), SaveKeys::Income));
    paid = moneyToGive + income;
    player->AddPoints(paid);
    return true;
}

LootResult ImpactAUX::DropLoot(Arena& partArena, float currentGas, float gas, const LootRolls& rolls) {
    LootResult r;
    if (!(currentGas > gas * 0.5f)) {
        // The chance is compared with a roll of 1 to 149, so a chance of 15 wins on 15 of the 149
        // values and one below 1 cannot win.
        if (partArena.inicialChanceGas >= static_cast<float>(rolls.gas)) {
            OnGasItem.invoke();
            partArena.StartreloadChanceGas();
            r.gasDropped = true;
        } else {
            partArena.inicialChanceGas += kChanceGasGrowth;
        }
    }
    if (!r.gasDropped && partArena.inicialChanceGrowUp >= static_cast<float>(rolls.growUp)) {
        OnGrowUpItem.play();
        partArena.StartreloadChanceGrowUp();
        r.growUpDropped = true;
    }
    return r;
}

int ImpactAUX::AdvanceStage(int index, float damage, Status_Player* player, Arena* partArena,
                            engine::GameObject& part) {
    const int next = PropStages::next(index, damage);
    if (next == index) return index;
    auto& haptics = world().system<engine::Haptics>();
    float paid = 0.0f;
    if (Pay(player, paid)) world().system<PropPayments>().announce({part.transform().position(), paid, next});
    if (next == PropStages::kInitialDestroyed) {
        onInicialDestroy.invoke();
        haptics.play(engine::HapticPreset::SlowLightImpact);
        return next;
    }
    if (next == PropStages::kHalfDestroyed) {
        onHalfDestroy.invoke();
        haptics.play(engine::HapticPreset::SlowLightImpact);
        return next;
    }
    // Full destruction. Both rolls are drawn every time, whatever the fuel.
    const auto seed = static_cast<uint32_t>(world().random().rangeInclusive(0, INT_MAX));
    const LootRolls rolls = LootRolls::draw(seed);
    if (!partArena)
        engine::log::debug(part.path(), ": wrecked outside an arena (no drops, no record)");
    else if (player)
        DropLoot(*partArena, player->CurrentGas, player->Gas, rolls);
    onFullDestroy.invoke();
    haptics.play(engine::HapticPreset::LightImpact);
    if (partArena)
        SavedProgress::writeDestroyedProp(world(), gameObject()->name(), partArena->gameObject()->name());
    return next;
}

void DropSpawner::onStart() {
    if (!item.empty()) world().system<engine::InstancePool>().reserve(item, kReserved);
}

void DropSpawner::Spawn() {
    if (item.empty()) {
        engine::log::configFault(gameObject()->path(), "DropSpawner", "no item template set");
        return;
    }
    const engine::Vector3 at = transform().position() + offset;
    // Drops (coins above all) are built and collected all the time: their objects are kept and reused.
    if (world().system<engine::InstancePool>().instantiate(item, at, engine::Quaternion::identity()))
        ++spawned;
}

void DropSpawner::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

}  // namespace game
