// Private to platform/nav: the crowd that steers the agents over a mesh. NavSystem.cpp keeps
// the agents' bookkeeping and path following, the same in both builds; a backend only holds
// the crowd: Detour natively (NavCrowdNative.cpp), the Recast module on the page in the
// browser (web/NavCrowdWeb.cpp). Agents are crowd indices.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/nav/internal/NavMeshImpl.h"

#include <memory>

namespace engine {

// An agent's size and steering limits (the backend adds the steering flags). The browser
// backend hands them to web/NavRecast.js as they are: keep the seven floats in this order.
struct NavAgentParams {
    float radius = 0, height = 0, maxAcceleration = 0, maxSpeed = 0;
    float collisionQueryRange = 0, pathOptimizationRange = 0, separationWeight = 0;
};

// Where an agent's move request stands (Detour's values).
enum class NavTargetState { None, Failed, Valid, Requesting, WaitingForQueue, WaitingForPath, Velocity };

// An agent after a crowd step.
struct NavAgentState {
    static constexpr int kMaxCorners = 4;
    Vector3 position, velocity;
    Vector3 pathEnd;  // where the current path ends
    NavTargetState target = NavTargetState::None;
    int cornerCount = 0;  // the next corners of the path, at most kMaxCorners
    Vector3 corners[kMaxCorners];
    bool endsAtGoal = false;  // the last corner is the path's end
};

class NavCrowd {
  public:
    // A crowd on 'mesh' (which outlives it); null when it could not be made.
    static std::unique_ptr<NavCrowd> create(const NavMesh::Impl& mesh, int maxAgents, float maxRadius);
    ~NavCrowd();

    // The new agent's index, -1 when the crowd is full.
    int addAgent(const Vector3& position, const NavAgentParams& params);
    void updateAgent(int idx, const NavAgentParams& params);
    void removeAgent(int idx);
    bool requestMoveTarget(int idx, NavPolyRef ref, const Vector3& position);
    void requestMoveVelocity(int idx, const Vector3& velocity);
    void resetMoveTarget(int idx);
    void update(float dt);
    NavAgentState state(int idx) const;

    // Moves the start of the agent's path to 'footPos' along the surface, keeping the path;
    // false when that does not reach 'footPos' (the caller then resets the agent).
    bool followTo(int idx, const Vector3& footPos);
    // Ends the agent's path at 'target' (a goal that moved a little); false when it does not
    // reach there (the caller then asks for a new path).
    bool stretchTarget(int idx, const Vector3& target);
    // A fresh path start on polygon 'ref' at 'position'; 'stopMoving' also zeroes the velocity.
    void resetAgent(int idx, NavPolyRef ref, const Vector3& position, bool stopMoving);

    struct Impl;

  private:
    explicit NavCrowd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
