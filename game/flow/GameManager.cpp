/*
 * Caches the active scene's name and index at start, and bases both the reload and the next-level
 * request on that index. Winning and losing just switch on a panel and fire a hook; no outcome is
 * remembered here, so a caller may repeat them.
 */
#include "game/flow/GameManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ProgressSlider.h"
#include "platform/ui/TextLabel.h"

namespace game {

namespace {
constexpr const char* kName = "GameManager";
}

void GameManager::onStart() {
    auto& scenes = world().system<engine::SceneManager>();
    sceneName = scenes.activeSceneName();
    // Leaving the label unset is accepted silently; only an object without a TextLabel is a fault.
    if (uiLevelName) {
        if (auto* label = uiLevelName->getComponent<engine::TextLabel>())
            label->setText(sceneName);
        else
            engine::log::configFault(uiLevelName->path(), kName, "uiLevelName has no TextLabel");
    }
    // Until this is set the index is 0, so an earlier reload request would ask for scene 0.
    sceneNumber = scenes.activeSceneIndex();
}

void GameManager::onFrame() {
    // Held, not went-down: every frame with W down asks for a reload.
    if (world().system<engine::Input>().keyHeld("W")) ReloadButton();
}

void GameManager::UiProgressAtt(float value) {
    auto* slider = uiProgress ? uiProgress->getComponent<engine::ProgressSlider>() : nullptr;
    if (slider)
        slider->setValue(value);
    else
        engine::log::configFault(gameObject()->path(), kName, "uiProgress has no ProgressSlider");
    // Fires even when the slider is missing, as the win and lose hooks do without their panels.
    uiProgressBarFeel.invoke();
}

void GameManager::WinPhase() {
    if (uiWin)
        uiWin->setActive(true);
    else
        engine::log::configFault(gameObject()->path(), kName, "uiWin is not set");
    winPhaseFeel.invoke();
}

void GameManager::FailPhase() {
    if (uiLose)
        uiLose->setActive(true);
    else
        engine::log::configFault(gameObject()->path(), kName, "uiLose is not set");
    losePhaseFeel.invoke();
}

void GameManager::ReloadButton() {
    // Takes effect after this frame, so the hook still runs in this scene.
    world().system<engine::SceneManager>().requestLoad(sceneNumber);
    reloadButtonFeel.invoke();
}

void GameManager::NextSceneButton() {
    nextSceneButtonFeel.invoke();
    auto& scenes = world().system<engine::SceneManager>();
    int count = scenes.sceneCount();
    // Keeps the random range below from becoming 0 to -1.
    if (count <= 0) return;
    // With 4 scenes, scene 2 leads to 3, while scene 3 draws from 0 to 3 and may get itself again.
    if (sceneNumber + 1 < count)
        scenes.requestLoad(sceneNumber + 1);
    else
        scenes.requestLoad(world().random().rangeInclusive(0, count - 1));
}

}  // namespace game
