// The chain of arenas: keeps the list of arenas (its descendants, in hierarchy
// order), activates the current one with its paths, moves the upgrade shop to the
// arena's shop position, restores the arena and the respawn point at start and
// stores the spawn point at start and at every arena switch.
//
// Start-up: runs its on start after Status_Player's (which sets the working stats)
// and before the shop's own on start (see the execution orders in WorldComponents.cpp),
// so that the shop's restore (PopUpBuyArea.LoadGame) re-applies stored upgrades to
// started stats while the shop's panels can still be shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace game {

class Arena;

class ArenaManager : public engine::Component {
  public:
    engine::Ref<engine::GameObject> shop;                // the upgrade shop (holds the PopUpBuyArea)
    std::vector<engine::Ref<engine::GameObject>> paths;  // path object per arena index

    const std::vector<engine::Ref<engine::GameObject>>& ShopPos() const { return shopPos; }
    void setShopPos(const std::vector<engine::Ref<engine::GameObject>>& v) { shopPos = v; }

    void onActivate() override;
    void onStart() override;

    // The player entered an arena's trigger zone: select the arena stored in "currentArena"
    // and store its spawn point.
    void LoadArena();
    // Moves the shop to the shop position of the stored arena index.
    void MoveShopToStoredArena();

    int CurrentArena() const { return currentArena; }
    int ArenaCount() const { return static_cast<int>(arenas.size()); }
    // The stored index is at or past the last arena (its gate opened): no arena is played.
    bool ChainDone() const { return !arenas.empty() && currentArena >= ArenaCount(); }
    const std::vector<engine::Ref<Arena>>& Arenas() const { return arenas; }
    engine::GameObject* Checkpoint() const { return checkpoint.get(); }
    const engine::Ref<engine::GameObject>& CheckpointObject() const { return checkpoint; }

  private:
    void SetRef();
    void SetStartArena();
    void SetArena();
    // Activates the current arena and its two paths, deactivates the others.
    void SelectArena(bool atStart);
    void getPos();
    void CallLoadGame();
    // The stored "currentArena": a negative value is reported and read as arena 0; a value at or
    // past the number of arenas is kept (the chain is done).
    int StoredArenaIndex();
    void SetPathActive(int index, bool active);

    std::vector<engine::Ref<Arena>> arenas;
    int currentArena = 0;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> checkpoint;
    std::vector<engine::Ref<engine::GameObject>> shopPos;
};

}  // namespace game
