#include "game/flow/CampaignFlow.h"

#include "game/flow/GameManager.h"
#include "game/progress/SaveKeys.h"
#include "game/progress/SavedProgress.h"
#include "game/world/ArenaManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace game {

GameManager* CampaignFlow::gameManager() {
    GameManager* gm = getComponent<GameManager>();
    if (!gm) engine::log::configFault(gameObject()->path(), "CampaignFlow", "no GameManager on the object");
    return gm;
}

bool CampaignFlow::ChainCleared() const {
    ArenaManager* manager = arenas.get();
    if (!manager) {
        engine::log::configFault(gameObject()->path(), "CampaignFlow", "no ArenaManager set in arenas");
        return false;
    }
    const int count = manager->ArenaCount();
    // With 5 arenas, indexes 0 to 4 are still in play and 5 means cleared. The count test stops an
    // empty chain from passing as 0 >= 0.
    return count > 0 && SavedProgress::readInt(world(), SaveKeys::currentArena) >= count;
}

void CampaignFlow::onStart() {
    // The reference is tested first because ChainCleared logs a fault when it is unset, which is
    // normal in a bonus course.
    if (!arenas || !ChainCleared()) return;
    if (GameManager* gm = gameManager()) gm->WinPhase();
}

void CampaignFlow::NextRound() {
    const int wrecks = SavedProgress::eraseRound(world());
    engine::log::info("next round: ", wrecks, " wrecks rebuilt, the chain starts again at arena 0");
    nextRoundFeel.invoke();
    if (GameManager* gm = gameManager()) gm->ReloadButton();
}

void CampaignFlow::MainLevelButton() {
    world().system<engine::SceneManager>().requestLoad(0);
}

}  // namespace game
