/*
 * Runs a small state machine over the shell's panels. The screen member holds the mode (Start,
 * Playing or Paused), and onStart, Play, Pause and Resume change it together with the visible
 * objects and the clock. Settings and the reset confirmation are not modes: whether they are open
 * is read from their objects' active flags. What must survive a reload, such as having left the
 * start screen, lives in ShellSession, since this component is created again with the scene.
 */
#include "game/shell/ShellFlow.h"

#include "game/shell/GameSettings.h"
#include "game/shell/ShellSession.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneManager.h"

namespace game {

// Panel references may be unset, so a shell without some panel still works; hud is one that may be
// missing.
void ShellFlow::show(engine::Ref<engine::GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

void ShellFlow::setClock(bool running) {
    world().time().setTimeScale(running ? 1.0f : 0.0f);
}

void ShellFlow::onStart() {
    ShellSession& session = world().system<ShellSession>();
    show(settingsPanel, false);
    show(confirmReset, false);
    show(pauseMenu, false);
    // All three conditions are needed. Without the check on startScreen, a scene lacking that
    // object would stop the clock with no Play button to start it again.
    if (session.startScreenWanted && !session.startScreenDone && startScreen) {
        screen = Screen::Start;
        show(startScreen, true);
        show(pauseButton, false);
        show(hud, false);
        setClock(false);
    } else {
        screen = Screen::Playing;
        show(startScreen, false);
        show(pauseButton, true);
        show(hud, true);
        setClock(true);
    }
}

void ShellFlow::onDestroy() {
    // A level left while paused must not leave the next scene frozen.
    if (screen != Screen::Playing) setClock(true);
}

void ShellFlow::onFrame() {
    const engine::Input& in = world().system<engine::Input>();
    // Keys are polled every frame, also while the time scale is 0, which is what lets Back resume
    // a paused game.
    if (in.keyWentDown("Escape") || in.keyWentDown("AC Back") || in.keyWentDown("Pad Start")) Back();
}

std::string ShellFlow::State() const {
    const bool settings = settingsPanel && settingsPanel->activeSelf();
    const bool confirm = confirmReset && confirmReset->activeSelf();
    // The parts add up from the bottom panel to the top one, for example
    // "paused+settings+confirm".
    std::string s = screen == Screen::Start ? "start" : screen == Screen::Paused ? "paused" : "playing";
    if (settings) s += "+settings";
    if (confirm) s += "+confirm";
    return s;
}

void ShellFlow::Play() {
    if (screen != Screen::Start) return;
    // Recorded in the session so that the next onStart, after a reload, takes the Playing branch.
    world().system<ShellSession>().startScreenDone = true;
    screen = Screen::Playing;
    show(startScreen, false);
    show(settingsPanel, false);
    show(hud, true);
    show(pauseButton, true);
    setClock(true);
}

void ShellFlow::Pause() {
    // Ignored outside Playing, so a pause request on the start screen cannot replace Start and
    // lose the way back to it.
    if (screen != Screen::Playing) return;
    screen = Screen::Paused;
    show(pauseButton, false);
    show(pauseMenu, true);
    setClock(false);
}

void ShellFlow::Resume() {
    if (screen != Screen::Paused) return;
    screen = Screen::Playing;
    // Settings and the confirmation may be open above the pause menu, so all three are closed
    // before play goes on.
    show(settingsPanel, false);
    show(confirmReset, false);
    show(pauseMenu, false);
    show(pauseButton, true);
    setClock(true);
}

void ShellFlow::Restart() {
    auto& scenes = world().system<engine::SceneManager>();
    // A negative index means there is no scene number to reload, so the request is dropped and the
    // shell stays as it is.
    if (scenes.activeSceneIndex() < 0) {
        engine::log::warning("shell: restart: the running scene is not in the build list");
        return;
    }
    world().system<ShellSession>().startScreenDone = true;
    scenes.requestLoad(scenes.activeSceneIndex());
}

void ShellFlow::OpenSettings() {
    // Pausing first gives CloseSettings a mode to return to. The pause menu that Pause shows is
    // hidden again on the next line.
    if (screen == Screen::Playing) Pause();
    show(pauseMenu, false);
    show(startScreen, false);
    show(settingsPanel, true);
}

void ShellFlow::CloseSettings() {
    show(confirmReset, false);
    show(settingsPanel, false);
    // The mode was kept while settings were open, so it tells which panel to bring back.
    if (screen == Screen::Start) show(startScreen, true);
    if (screen == Screen::Paused) show(pauseMenu, true);
}

void ShellFlow::AskReset() {
    if (!(settingsPanel && settingsPanel->activeSelf())) return;
    show(confirmReset, true);
}

void ShellFlow::CancelReset() {
    show(confirmReset, false);
}

void ShellFlow::ConfirmReset() {
    // Only an open confirmation may clear progress, so a stray call does nothing.
    if (!(confirmReset && confirmReset->activeSelf())) return;
    const int n = resetProgress(world().system<engine::PrefsSystem>());
    engine::log::info("shell: progress reset (", n, " keys cleared, settings kept)");
    show(confirmReset, false);
    // The level starts over from the cleared store, on the screen the player was on.
    auto& scenes = world().system<engine::SceneManager>();
    if (scenes.activeSceneIndex() >= 0) scenes.requestLoad(scenes.activeSceneIndex());
}

void ShellFlow::Back() {
    // Panels are tested from the top down and one call closes one layer: from
    // "paused+settings+confirm" three calls are needed to get back to play. On the bare start
    // screen no test matches and nothing happens.
    if (confirmReset && confirmReset->activeSelf()) return CancelReset();
    if (settingsPanel && settingsPanel->activeSelf()) return CloseSettings();
    if (screen == Screen::Paused) return Resume();
    if (screen == Screen::Playing) return Pause();
}

}  // namespace game
