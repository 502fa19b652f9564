// The main level's way on from its end: opens on the win panel when the stored arena
// index is past the last arena, and starts the next round from the win panel's button.
// A new round erases the destroyed-prop records and the arena index (engine store
// operations) and reloads the level: every wreck stands again and the chain restarts
// at arena 0, with money, upgrades and the car kept. In a bonus course (no arenas set)
// it only offers the way back to the main level.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

namespace game {

class ArenaManager;
class GameManager;

class CampaignFlow : public engine::Component {
  public:
    engine::Ref<ArenaManager> arenas;  // the chain's manager (its arena count); unset outside the chain
    engine::EventHook nextRoundFeel;   // before the level reloads for the next round

    void onStart() override;

    // Erases the round's progress and reloads the level.
    void NextRound();
    // Loads the main level (build index 0), from the last bonus course.
    void MainLevelButton();
    // True once the stored arena index is past the last arena.
    bool ChainCleared() const;

  private:
    GameManager* gameManager();
};

}  // namespace game
