// Destructible props: the reward settings and hooks of a prop (ImpactAUX, on the
// prop's root object), the destruction stages its deformable parts pass through,
// the loot rolled at the last stage, and DropSpawner, which puts a dropped item
// (a fuel canister, a grow-up item) into the world where the prop stands.
//
// A prop's parts (Crumpler components below the ImpactAUX) each keep their own stage
// 0 intact -> 1 initial destruction -> 2 half -> 3 fully destroyed, advancing at most
// one stage per deformation when the prop's average structural damage is strictly
// above 0.5, 1.0 and 1.7. Each stage pays moneyToGive plus the stored "Income".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/math/Vector3.h"
#include "platform/scene/TemplateRef.h"

#include <cstdint>

namespace engine {
class ComponentRegistry;
}

namespace game {

class Arena;
class Status_Player;

namespace PropStages {
inline constexpr int kIntact = 0;
inline constexpr int kInitialDestroyed = 1;
inline constexpr int kHalfDestroyed = 2;
inline constexpr int kFullDestroyed = 3;
// Damage thresholds, each to be exceeded strictly.
inline constexpr float kInitialDamage = 0.5f;
inline constexpr float kHalfDamage = 1.0f;
inline constexpr float kFullDamage = 1.7f;
// The stage a part at 'index' reaches in one deformation with the prop's average damage.
int next(int index, float damage);
}  // namespace PropStages

// The two rolls of a full destruction, drawn from a fresh generator seeded with 'seed':
// the canister roll 1 to 149 and the grow-up roll 1 to 79 (both ends included).
struct LootRolls {
    int gas = 0;
    int growUp = 0;
    static constexpr int kGasMax = 149;
    static constexpr int kGrowUpMax = 79;
    static LootRolls draw(uint32_t seed);
};

struct LootResult {
    bool gasDropped = false;
    bool growUpDropped = false;
};

class ImpactAUX : public engine::Component {
  public:
    engine::EventHook OnGasItem;          // releases a fuel canister
    engine::FeedbackPlayer OnGrowUpItem;  // releases a grow-up item

    // Canister chance growth after a roll that missed while the fuel was at most half.
    static constexpr float kChanceGasGrowth = 0.175f;

    float MoneyToGive() const { return moneyToGive; }
    void setMoneyToGive(float v) { moneyToGive = v; }
    engine::EventHook& OnInicialDestroy() { return onInicialDestroy; }
    engine::EventHook& OnHalfDestroy() { return onHalfDestroy; }
    engine::EventHook& OnFullDestroy() { return onFullDestroy; }
    Arena* GetArena() const { return arena.get(); }
    const engine::Ref<Arena>& ArenaRef() const { return arena; }

    void onCreate() override;
    void onStart() override;

    void DropGasolineItem() { OnGasItem.invoke(); }
    void DropGrowUpItem() { OnGrowUpItem.play(); }

    // One deformation of a part of this prop at stage 'index' (see the banner): pays, plays the
    // stage's hook and haptic preset, and at the last stage rolls the loot, counts down the
    // arena and records the destroyed prop. 'part' is the deformed part's object. Returns the
    // part's new stage. A prop under no Arena (a bonus course's free-standing wreck) pays and
    // plays its hooks all the same, with no loot roll against chances and no record.
    int AdvanceStage(int index, float damage, Status_Player* player, Arena* partArena,
                     engine::GameObject& part);
    // The loot of a full destruction against the arena's chances (fuel at most half of the
    // tank allows a canister; a canister excludes the grow-up item).
    LootResult DropLoot(Arena& partArena, float currentGas, float gas, const LootRolls& rolls);

  private:
    friend void registerWorldComponents(engine::ComponentRegistry& r);
    void SetRefs();
    // Pays the stage's money to the player; false (a configuration fault) without one.
    bool Pay(Status_Player* player, float& paid);

    float moneyToGive = 0.0f;
    engine::EventHook onInicialDestroy;
    engine::EventHook onHalfDestroy;
    engine::EventHook onFullDestroy;
    engine::Ref<Arena> arena;
};

// Puts a copy of a template into the scene at its own object's position (under the scene
// root, so the item outlives the prop). Hooks call Spawn; feedback sequences emit it.
class DropSpawner : public engine::Component {
  public:
    engine::TemplateRef item;
    engine::Vector3 offset;  // world offset from this object's position

    // Builds a few items ahead, so that a payout reuses them instead of building its drops.
    void onStart() override;
    void Spawn();
    void Emit(int count);
    int Spawned() const { return spawned; }

    static constexpr int kReserved = 3;  // a full destruction drops up to three coins at once

  private:
    int spawned = 0;
};

}  // namespace game
