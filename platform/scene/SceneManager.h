// The build list (content/build.json) and scene changes by build index.
//
// build.json:
//   { "scenes": [ { "name": "sandbox", "file": "scenes/sandbox.json" }, ... ],
//     "layers": { "8": "Ground", "9": "Props" },
//     "collisions": [ ["Props", "Props", false] ],
//     "physics": { "gravity": [0, -9.81, 0], "fixedStep": 0.02, "maxStepsPerFrame": 8 } }
//
// A load requested during a frame happens at the end of that frame.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/scene/PhysicsSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct BuildScene {
    std::string name;
    std::string file;  // content-relative
};

class SceneManager : public Subsystem {
  public:
    explicit SceneManager(World& world);

    // Reads content/build.json (layers, collision matrix, physics settings, scenes). A key of
    // the wrong type or out of range refuses the whole list with an error naming it.
    bool loadBuildList(std::string& error);
    const std::vector<BuildScene>& scenes() const { return scenes_; }
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // Build index of a scene name, a decimal index, or -1.
    int indexOf(const std::string& nameOrIndex) const;
    // The "physics" section (defaults for what it leaves out); the scene manager applies none
    // of it: whoever assembles the world hands it to the physics module.
    const PhysicsSettings& physics() const { return physics_; }
    // The "analytics" section's "apiKey"; nullopt when absent.
    const std::optional<std::string>& analyticsKey() const { return analyticsKey_; }

    // Loads now (start-up, tests). False with 'error' set when the scene is broken.
    bool loadNow(int index, std::string& error);
    bool loadFileNow(const std::string& file, std::string& error);
    // Loads at the end of the current frame (game code: reload, next level).
    void requestLoad(int index);
    // Loads the running scene again with its templates read anew from their files (live
    // reload). On failure the running scene and its templates stay, and 'error' says why.
    bool reloadActive(std::string& error);
    int activeSceneIndex() const { return active_; }
    const std::string& activeSceneName() const { return activeName_; }

  private:
    void performRequested();
    std::vector<BuildScene> scenes_;
    PhysicsSettings physics_;
    std::optional<std::string> analyticsKey_;
    int active_ = -1;
    std::string activeName_;
    std::string activeFile_;  // the running scene's file, as it was loaded
    int requested_ = -1;
};

}  // namespace engine
