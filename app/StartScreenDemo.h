// The demo behind the start screen: when the shell asks (its start screen sat idle),
// the player's store is set aside untouched and the running level is reloaded on a
// throw-away store in memory, where the autoplay driver plays it through the UI's own
// pointer, under the start screen. When the shell asks to end it (the player's first
// press), the demo's level goes, the player's store comes back and the level the run
// opened is reloaded on it. The switches happen between frames, before any input of the
// next one is queued, so no write of one level lands in the other's store.
#pragma once

#include "platform/prefs/PrefsStore.h"

#include <memory>

namespace engine {
class World;
}

namespace app {

namespace autoplay {
class Driver;
}

class StartScreenDemo {
  public:
    // 'enabled': this run may show the demo (it opens on the start screen and no driver plays it).
    StartScreenDemo(engine::World& world, bool enabled, unsigned seed);
    ~StartScreenDemo();

    // Call before the frame's input: switches into or out of the demo as the shell asked.
    void beforeInput();
    // Call after the frame's input: the driver's hands for the frame.
    void drive();
    bool running() const { return driver_ != nullptr; }

  private:
    void start();
    void stop();

    engine::World& world_;
    unsigned seed_;
    std::unique_ptr<autoplay::Driver> driver_;
    engine::PrefsStore parked_;  // the player's store while the demo runs
    int scene_ = -1;             // the level the demo started from
};

}  // namespace app
