// The navigation module of a World (world.system<engine::NavSystem>()): owns the
// baked navigation mesh, its queries and the crowd that moves every NavMeshAgent.
//
// Timing:
// - NavMeshSurface asks for a bake in its on start; the bake runs at the
//   scene-loaded hook, or earlier at the first query or agent step that needs the
//   mesh, so every object of a loading scene is in place before it is baked.
// - The crowd steps once per frame, at the first NavMeshAgent's on late frame
//   (the agent type runs first in on late frame), so agents move after every on
//   frame and later on late frame calls (cameras, vision cones) see the new poses.
// - A scene unload drops the mesh and the crowd.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/nav/NavMesh.h"

#include <memory>
#include <string>

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavSystem : public Subsystem {
  public:
    explicit NavSystem(World& world);
    ~NavSystem() override;

    // Most agents on one mesh at a time; an agent beyond it reports a configuration fault.
    static constexpr int kMaxAgents = 256;

    // --- the mesh ---
    // Bakes pending surfaces first.
    bool hasNavMesh();
    NavMesh* navMesh();
    // Installs a mesh (nullptr clears it). Agents are placed on the new mesh at the next step.
    void setNavMesh(std::unique_ptr<NavMesh> mesh);
    // Bakes and installs a mesh; on failure logs the reason, clears the mesh and returns false.
    bool bake(const NavMeshSourceGeometry& geometry, const NavMeshBuildSettings& settings);
    // Queues a surface for baking (see the banner); the latest request wins.
    void requestBake(NavMeshSurface& surface);
    // Runs a queued bake now, if any.
    void bakePending();

    // --- queries (world space; false when there is no mesh) ---
    bool samplePosition(const Vector3& point, float maxDistance, NavMeshHit& hit);
    bool calculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
    bool raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit);

    // --- agents ---
    // Steps the crowd once for this frame (later calls in the same frame do nothing).
    void stepAgents(float dt);
    // Agents currently placed on the mesh.
    int placedAgentCount() const;

    void sceneLoaded() override;
    void sceneUnloading() override;

    struct Impl;

  private:
    friend class NavMeshAgent;
    friend struct NavSystemAccess;
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
