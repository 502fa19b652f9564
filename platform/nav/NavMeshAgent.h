// Moves its object over the navigation mesh towards a destination, through the
// crowd simulation: paths around walls, steers around other agents, keeps the
// object on the surface and turns it towards its movement.
//
// The object's position is the agent's foot point (plus baseOffset upwards). A
// pose set by code or by physics between frames is taken over: the agent
// continues from there (snapped to the mesh). Without a navigation mesh the agent
// reports a configuration fault once and stays put.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

#include <cstdint>

namespace engine {

class NavMeshAgent : public Component {
  public:
    float speed = 3.5f;             // metres per second, top speed
    float acceleration = 8.0f;      // metres per second squared, for speeding up and braking
    float angularSpeed = 120.0f;    // degrees per second the object turns towards its movement
    float stoppingDistance = 0.0f;  // metres short of the destination where the agent stops
    float radius = 0.5f;            // metres, for avoiding other agents
    float height = 2.0f;            // metres
    float baseOffset = 0.0f;        // metres from the mesh surface up to the object's position
    bool updateRotation = true;     // turn the object towards its movement

    // Sets where to go. Setting the same point again costs nothing. A point off the mesh
    // is replaced by the nearest point on it; the agent then goes as far as it can reach.
    // Returns false when there is no mesh or no mesh point near the destination (the agent stops).
    bool setDestination(const Vector3& target);
    // The point the agent is heading for (on the mesh when one was found).
    Vector3 destination() const { return destination_; }
    // Current velocity (metres per second, world space).
    Vector3 velocity() const { return velocity_; }
    // Distance along the path to the destination; 0 without a path.
    float remainingDistance() const { return hasPath_ ? remainingDistance_ : 0.0f; }
    // A destination is set and not yet reached.
    bool hasPath() const { return hasPath_; }
    // A stopped agent keeps its path but brakes to a standstill.
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped);
    // Drops the destination; the agent brakes to a standstill.
    void resetPath();
    // Whether the agent stands on a navigation mesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // Moves the agent to 'position' (snapped to the mesh) and drops its path. False when off the mesh.
    bool warp(const Vector3& position);

    void onActivate() override;
    void onDeactivate() override;
    void onLateFrame() override;

  private:
    friend class NavSystem;
    friend struct NavSystemAccess;
    friend struct NavAgentStep;
    int crowdIndex_ = -1;          // slot in the crowd; -1 while not placed
    Vector3 destination_;          // as given, or its nearest mesh point
    Vector3 requested_;            // last point given to setDestination
    bool hasRequest_ = false;      // a destination was given since the last reset
    bool requestPending_ = false;  // the crowd has not been told yet
    bool destinationOk_ = false;   // result of the last setDestination
    uint32_t targetPoly_ = 0;      // mesh polygon of destination_
    bool hasPath_ = false;
    bool stopped_ = false;
    Vector3 velocity_;
    float remainingDistance_ = 0.0f;
    Vector3 lastWritten_;  // position the agent last gave its object
    bool wroteOnce_ = false;
    Vector3 pathedTo_;        // destination of the last full path request
    float stallTime_ = 0.0f;  // seconds spent barely moving near the end of the path
    // Parameters last given to the crowd (to notice field changes).
    float sentSpeed_ = -1, sentAccel_ = -1, sentRadius_ = -1, sentHeight_ = -1;
};

}  // namespace engine
