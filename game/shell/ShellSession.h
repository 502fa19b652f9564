// What the shell keeps for the whole run, across scene loads: whether this run
// opens on the start screen (a window run, or a headless run that asks for it)
// and whether it was already left, and the settings in force.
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
};

}  // namespace game
