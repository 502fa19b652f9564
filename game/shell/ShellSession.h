// What the shell keeps for the whole run, across scene loads: whether this run
// opens on the start screen (a window run, or a headless run that asks for it)
// and whether it was already left, the settings in force, and the demo behind the
// start screen. The demo is the runner's: ShellFlow asks for it when the start
// screen sat idle and asks to end it at the player's first press; the runner then
// parks the player's store, plays the level on a throw-away one, and at the end
// reloads the level on the player's store, opening on what the press asked for.
#pragma once

#include "game/shell/GameSettings.h"
#include "platform/core/Subsystem.h"

namespace game {

class ShellSession : public engine::Subsystem {
  public:
    explicit ShellSession(engine::World& world) : engine::Subsystem(world) {}

    bool startScreenWanted = false;  // set by the runner
    bool startScreenDone = false;    // Play was pressed once: reloads go straight into the level
    GameSettings settings;

    enum class DemoRequest { None, Start, Stop };
    enum class AfterDemo { StartScreen, Play, Settings };
    bool demoAvailable = false;                    // set by the runner when it can play the demo
    bool demoRunning = false;                      // set by the runner while the demo's level is loaded
    DemoRequest demoRequest = DemoRequest::None;   // the shell's ask, taken by the runner
    AfterDemo afterDemo = AfterDemo::StartScreen;  // what the reloaded level opens on
};

}  // namespace game
