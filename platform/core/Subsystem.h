// An engine module attached to a World (physics, navigation, input, UI,
// rendering, the store...). The World calls these hooks at fixed points of its
// frame; a module overrides the ones it needs.
#pragma once

namespace engine {

class World;

class Subsystem {
  public:
    explicit Subsystem(World& world) : world_(world) {}
    virtual ~Subsystem() = default;
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

    World& world() const { return world_; }

    // Lower runs first within each hook.
    virtual int priority() const { return 0; }
    // Step 2, after every component's onPhysicsStep: simulate one fixed step and deliver its events.
    virtual void physicsStep(float /*dt*/) {}
    // Step 3: route input events to UI handlers.
    virtual void routeInput() {}
    // After on late frame, before rendering (animations, particles, layout).
    virtual void lateUpdate(float /*dt*/) {}
    // Step 5: draw the frame.
    virtual void render() {}
    // After a scene's objects have all been created, activated and started.
    virtual void sceneLoaded() {}
    // Before a scene's objects are torn down for the next scene.
    virtual void sceneUnloading() {}

  private:
    World& world_;
};

}  // namespace engine
