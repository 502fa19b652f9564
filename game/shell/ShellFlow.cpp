#include "game/shell/ShellFlow.h"

#include "game/shell/GameSettings.h"
#include "game/shell/ShellSession.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"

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
    using After = ShellSession::AfterDemo;
    const After after = session.afterDemo;
    session.afterDemo = After::StartScreen;
    if (session.demoRunning) {
        // The level plays itself behind the start screen; the demo's hands pass under it.
        screen = Screen::Start;
        show(startScreen, true);
        show(pauseButton, false);
        show(hud, true);
        setClock(true);
        world().system<engine::UiSystem>().setSyntheticPassThrough(startScreen.get());
        return;
    }
    if (after == After::Play) session.startScreenDone = true;
    if (session.startScreenWanted && !session.startScreenDone && startScreen) {
        screen = Screen::Start;
        show(startScreen, true);
        show(pauseButton, false);
        show(hud, false);
        setClock(false);
        if (after == After::Settings) OpenSettings();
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

bool ShellFlow::Demo() const {
    return world().system<ShellSession>().demoRunning;
}

void ShellFlow::onFrame() {
    const engine::Input& in = world().system<engine::Input>();
    if (Demo()) {
        endDemoOnInput();
        return;
    }
    if (in.keyWentDown("Escape") || in.keyWentDown("AC Back") || in.keyWentDown("Pad Start")) Back();
    // A hidden page or window comes back on the pause menu, not straight into play.
    if (in.wentHidden() && screen == Screen::Playing) Pause();
    watchIdle();
}

void ShellFlow::watchIdle() {
    ShellSession& session = world().system<ShellSession>();
    const engine::Input& in = world().system<engine::Input>();
    const bool waiting = screen == Screen::Start && startScreen && startScreen->activeSelf() &&
                         session.demoAvailable && demoAfter > 0.0f &&
                         session.demoRequest == ShellSession::DemoRequest::None;
    const bool touched = in.pointerHeld() || !in.frameEvents().empty() || in.anyKeyWentDown() ||
                         in.stick() != engine::Vector2::zero();
    if (!waiting || touched) {
        idle = 0.0f;
        return;
    }
    idle += world().time().unscaledDeltaTime();
    if (idle < demoAfter) return;
    engine::log::info("shell: the start screen sat idle for ", demoAfter, " s: the demo plays behind it");
    session.demoRequest = ShellSession::DemoRequest::Start;
}

void ShellFlow::endDemoOnInput() {
    const engine::Input& in = world().system<engine::Input>();
    using After = ShellSession::AfterDemo;
    if (in.pointerWentDown()) {
        // Where the press went down decides; the demo's own UI never gets it.
        engine::Vector2 at = in.pointerPosition();
        for (const auto& e : in.frameEvents())
            if (e.kind == engine::PointerEvent::Kind::Down) {
                at = e.position;
                break;
            }
        engine::LayoutRect r;
        const bool onSettings = startSettings &&
                                world().system<engine::UiSystem>().screenRect(*startSettings, r) &&
                                r.contains(at);
        return endDemo(onSettings ? After::Settings : After::Play);
    }
    if (in.keyWentDown("Escape") || in.keyWentDown("AC Back") || in.keyWentDown("Pad Start"))
        return endDemo(After::StartScreen);
    if (in.anyKeyWentDown()) return endDemo(After::Play);
}

void ShellFlow::endDemo(ShellSession::AfterDemo after) {
    ShellSession& session = world().system<ShellSession>();
    if (!session.demoRunning || session.demoRequest == ShellSession::DemoRequest::Stop) return;
    session.afterDemo = after;
    session.demoRequest = ShellSession::DemoRequest::Stop;
}

std::string ShellFlow::State() const {
    const bool settings = settingsPanel && settingsPanel->activeSelf();
    const bool confirm = confirmReset && confirmReset->activeSelf();
    std::string s = screen == Screen::Start ? "start" : screen == Screen::Paused ? "paused" : "playing";
    if (Demo()) s += "+demo";
    if (settings) s += "+settings";
    if (confirm) s += "+confirm";
    return s;
}

void ShellFlow::Play() {
    if (Demo()) return endDemo(ShellSession::AfterDemo::Play);
    if (screen != Screen::Start) return;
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
    if (Demo()) return endDemo(ShellSession::AfterDemo::Settings);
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
