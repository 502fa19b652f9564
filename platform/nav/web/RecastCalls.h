// Private to platform/nav: the calls into web/NavRecast.js (the browser build's Recast).
// Vectors are three floats; meshes and crowds are handles (0: none).
#pragma once

#include "platform/nav/internal/NavCrowd.h"

#include <cstdint>
#include <string>

namespace engine::recastjs {

// 'cfg' is the 22 floats NavRecast.js's bake() reads; 'out' receives polygons and bounds (7).
int bake(const float* verts, int nv, const int* tris, int nt, const float* cfg, float* out);
// The last bake's failure.
std::string lastError();
void freeMesh(int mesh);
uint32_t nearest(int mesh, const float* p, const float* halfExtents, float* out);
int findPath(int mesh, uint32_t startRef, uint32_t endRef, const float* start, const float* end,
             uint32_t* polys, int maxPolys, bool& partial);
bool closestPointOnPoly(int mesh, uint32_t ref, const float* p, float* out);
int findStraightPath(int mesh, const float* start, const float* end, const uint32_t* polys, int npolys,
                     float* out, int maxCorners);
// out: t, normal (3), then the last polygon walked as a uint32 in the fifth slot.
bool raycast(int mesh, uint32_t startRef, const float* start, const float* end, float* out);
bool polyHeight(int mesh, uint32_t ref, const float* p, float& height);
bool validPoly(int mesh, uint32_t ref);

// Agent parameters as NavRecast.js's agentParams() reads them: the seven floats of
// NavAgentParams in their order, then the update flags.
struct AgentParams {
    NavAgentParams steering;
    int32_t updateFlags;
};
// An agent's state after a crowd step.
struct AgentState {
    float npos[3], vel[3], targetPos[3];
    int32_t targetState, ncorners, lastCornerFlags;
    float corners[12];
};
int crowdCreate(int mesh, int maxAgents, float maxRadius);
void crowdFree(int crowd);
int addAgent(int crowd, const float* pos, const AgentParams& p);
void updateAgent(int crowd, int idx, const AgentParams& p);
void removeAgent(int crowd, int idx);
bool requestMoveTarget(int crowd, int idx, uint32_t ref, const float* pos);
bool requestMoveVelocity(int crowd, int idx, const float* vel);
void resetMoveTarget(int crowd, int idx);
void update(int crowd, float dt);
void agentState(int crowd, int idx, AgentState& out);
// A fresh corridor on 'ref' at 'pos'; 'stopMoving' also zeroes the agent's velocities.
void resetAgent(int crowd, int idx, uint32_t ref, const float* pos, bool stopMoving);

}  // namespace engine::recastjs
