/*
 * Describes GameManager and CampaignFlow to the component registry by pairing text names with
 * member pointers. Hooks and object references go in as fields, getters as read-only values, and
 * the operations as methods that can be reached by name.
 */
#include "game/flow/FlowComponents.h"

#include "game/flow/CampaignFlow.h"
#include "game/flow/GameManager.h"
#include "game/world/ArenaManager.h"
#include "platform/scene/Registry.h"

namespace game {

void registerFlowComponents(engine::ComponentRegistry& r) {
    // The texts are separate from the C++ names: renaming a member does not change its text, and
    // changing a text breaks whatever refers to it. The scene name and number are read-only
    // because onStart takes them from the scene manager.
    r.add<GameManager>("GameManager")
        .field("levelNameFeel", &GameManager::levelNameFeel)
        .field("uiProgressBarFeel", &GameManager::uiProgressBarFeel)
        .field("winPhaseFeel", &GameManager::winPhaseFeel)
        .field("losePhaseFeel", &GameManager::losePhaseFeel)
        .field("reloadButtonFeel", &GameManager::reloadButtonFeel)
        .field("nextSceneButtonFeel", &GameManager::nextSceneButtonFeel)
        .field("uiWin", &GameManager::uiWin)
        .field("uiLose", &GameManager::uiLose)
        .field("uiProgress", &GameManager::uiProgress)
        .field("uiLevelName", &GameManager::uiLevelName)
        .readonly("sceneName", &GameManager::SceneName)
        .readonly("sceneNumber", &GameManager::SceneNumber)
        .method("UiProgressAtt", &GameManager::UiProgressAtt)
        .method("WinPhase", &GameManager::WinPhase)
        .method("FailPhase", &GameManager::FailPhase)
        .method("ReloadButton", &GameManager::ReloadButton)
        .method("NextSceneButton", &GameManager::NextSceneButton);

    // chainCleared is worked out from the saved index rather than stored, so there is no field to
    // write.
    r.add<CampaignFlow>("CampaignFlow")
        .field("arenas", &CampaignFlow::arenas)
        .field("nextRoundFeel", &CampaignFlow::nextRoundFeel)
        .readonly("chainCleared", &CampaignFlow::ChainCleared)
        .method("NextRound", &CampaignFlow::NextRound)
        .method("MainLevelButton", &CampaignFlow::MainLevelButton);
}

}  // namespace game
