// The game's shell around a level: the start screen (title, Play, Settings) that a
// run opens on, the pause button of the HUD (also Escape and the Android back key)
// with its menu (Resume, Restart, Settings), the settings panel and the
// confirmation before progress is reset. Pausing stops the game clock (time scale
// 0: no physics steps, no scaled waits); the shell's own eases run on real time.
//
// The start screen shows once per run, and only when the run asks for it (a
// window run, or --start-screen); reloads and restarts go straight into the level.
// Left idle for demoAfter seconds it asks for the demo (ShellSession): the level
// plays itself behind the start screen, on a throw-away store, until the player's
// first press or key, which brings the player's own level back: playing (Play, or a
// press anywhere), with the settings open (a press on startSettings), or on the
// idle start screen (Escape or back).
// Sits on the shell's root object; the panels are its configured children.
#pragma once

#include "game/shell/ShellSession.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace game {

class ShellFlow : public engine::Component {
  public:
    enum class Screen { Playing, Start, Paused };

    engine::Ref<engine::GameObject> startScreen;  // title, Play, Settings
    engine::Ref<engine::GameObject> pauseButton;  // on the HUD while playing
    engine::Ref<engine::GameObject> pauseMenu;    // Resume, Restart, Settings
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> confirmReset;   // "reset progress?" Yes / No
    engine::Ref<engine::GameObject> hud;            // hidden under the start screen (optional)
    engine::Ref<engine::GameObject> startSettings;  // the start screen's Settings button
    float demoAfter = 8.0f;  // idle seconds on the start screen before the demo plays; 0: never

    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    void Play();
    void Pause();
    void Resume();
    void Restart();
    void OpenSettings();
    void CloseSettings();
    void AskReset();
    void ConfirmReset();
    void CancelReset();
    // Escape and the back key: closes the top panel, or pauses / resumes.
    void Back();

    Screen current() const { return screen; }
    bool Demo() const;
    std::string State() const;
    bool Paused() const { return screen != Screen::Playing; }

  private:
    void show(engine::Ref<engine::GameObject>& obj, bool on);
    void setClock(bool running);

    void watchIdle();
    void endDemoOnInput();
    void endDemo(ShellSession::AfterDemo after);

    Screen screen = Screen::Playing;
    float idle = 0.0f;  // real seconds the start screen sat without input
};

}  // namespace game
