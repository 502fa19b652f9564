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
    // Around each stretch of game code the World runs as one action (a frame, a scene's
    // start-up, a teardown; see World::ActionScope): a module whose effects must land together
    // (the store's batch) opens and closes its group here. Called at the outermost scope only.
    virtual void actionsBegin() {}
    virtual void actionsEnd() {}

  private:
    World& world_;
};

}  // namespace engine
