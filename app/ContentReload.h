// Live content reload for designers (--watch-content): between frames of a window run it
// watches the content folder, and when a scene, template or sound file changes it loads
// the running scene again from the files as they are now. The store stays open, so the
// progress of the run is kept. A file that does not load leaves the game running the scene
// it had, with the load error on the console and, in the same words, on a panel over the
// game (the object /ContentError, its message in Message/TextLabel.text); the next save that
// loads takes the panel away with the old scene.
#pragma once

#include "platform/scene/ContentWatcher.h"

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

class ContentReload {
  public:
    // The object that shows a load error.
    static constexpr const char* kPanel = "ContentError";

    explicit ContentReload(engine::World& world);
    // Call between frames with a steady time in seconds.
    void betweenFrames(double now);
    // Reloads after these content-relative files changed; false (and the panel shown) on an error.
    bool reload(const std::vector<std::string>& changed);

  private:
    void showError(const std::string& error);

    engine::World& world_;
    engine::ContentWatcher watcher_;
};

}  // namespace app
