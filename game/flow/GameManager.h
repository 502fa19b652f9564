// A level's outer flow: shows its name, moves the progress bar when told to,
// shows the win or lose panel, and reloads the level or moves to the next one.
// Its operations are targets of the scene's buttons and hooks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"

#include <string>

namespace game {

class GameManager : public engine::Component {
  public:
    engine::EventHook levelNameFeel;
    engine::EventHook uiProgressBarFeel;
    engine::EventHook winPhaseFeel;
    engine::EventHook losePhaseFeel;
    engine::EventHook reloadButtonFeel;
    engine::EventHook nextSceneButtonFeel;
    engine::Ref<engine::GameObject> uiWin;
    engine::Ref<engine::GameObject> uiLose;
    engine::Ref<engine::GameObject> uiProgress;
    engine::Ref<engine::GameObject> uiLevelName;

    void onStart() override;
    void onFrame() override;

    void UiProgressAtt(float value);
    void WinPhase();
    void FailPhase();
    void ReloadButton();
    void NextSceneButton();

    const std::string& SceneName() const { return sceneName; }
    int SceneNumber() const { return sceneNumber; }

  private:
    std::string sceneName;
    int sceneNumber = 0;
};

}  // namespace game
