// What a level of an upgrade track does to the player's car, by its catalogue row's
// effect: the same code for a level bought in the shop and one re-applied on load.
#pragma once

#include "game/economy/UpgradeCatalogue.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class Player_Basics;
class Status_Player;

struct UpgradeTarget {
    engine::World& world;
    engine::GameObject* player = nullptr;
    Status_Player* status = nullptr;
    Player_Basics* basics = nullptr;
};

// A bought level changes the tank's capacity only; a restored one also fills the tank.
enum class Apply { Buy, Restore };

// Applies one level's effect (not its pip). A missing stat component skips the effect.
void applyUpgradeEffect(const UpgradeCatalogue::TrackInfo& track, const UpgradeTarget& target, Apply how);
// The car model's own hook for level 'level' of the track, run after its pip is lit (the
// damage and speed tracks' onDamageBuy / onSpeedBuy; nothing for the others).
void runUpgradeCarHook(const UpgradeCatalogue::TrackInfo& track, engine::GameObject* player, int level);

}  // namespace game
