// The C++ side of web/NavRecast.js: one EM_JS import per call, wrapped in plain functions.
#include "platform/nav/web/RecastCalls.h"

#include <cstdlib>
#include <emscripten/emscripten.h>

namespace {

// clang-format off
EM_JS(int, sd_nav_bake, (const float* v, int nv, const int* t, int nt, const float* cfg, float* out), {
    return Module.sdNav.bake(v, nv, t, nt, cfg, out);
});
EM_JS(char*, sd_nav_error, (), {
    var s = Module.sdNav.error();
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(void, sd_nav_free, (int h), { Module.sdNav.free(h); });
EM_JS(uint32_t, sd_nav_nearest, (int h, const float* p, const float* e, float* out), {
    return Module.sdNav.nearest(h, p, e, out);
});
EM_JS(int, sd_nav_find_path, (int h, uint32_t a, uint32_t b, const float* s, const float* e, uint32_t* polys,
                              int max, int* partial), {
    return Module.sdNav.findPath(h, a, b, s, e, polys, max, partial);
});
EM_JS(int, sd_nav_closest, (int h, uint32_t ref, const float* p, float* out), {
    return Module.sdNav.closestPointOnPoly(h, ref, p, out);
});
EM_JS(int, sd_nav_straight, (int h, const float* s, const float* e, const uint32_t* polys, int n, float* out,
                             int max), {
    return Module.sdNav.findStraightPath(h, s, e, polys, n, out, max);
});
EM_JS(int, sd_nav_raycast, (int h, uint32_t ref, const float* s, const float* e, float* out), {
    return Module.sdNav.raycast(h, ref, s, e, out);
});
EM_JS(int, sd_nav_height, (int h, uint32_t ref, const float* p, float* out), {
    return Module.sdNav.polyHeight(h, ref, p, out);
});
EM_JS(int, sd_nav_valid, (int h, uint32_t ref), { return Module.sdNav.validPoly(h, ref); });
EM_JS(int, sd_crowd_create, (int h, int max, float radius), { return Module.sdNav.crowdCreate(h, max, radius); });
EM_JS(void, sd_crowd_free, (int c), { Module.sdNav.crowdFree(c); });
EM_JS(int, sd_crowd_add, (int c, const float* pos, const void* params), {
    return Module.sdNav.addAgent(c, pos, params);
});
EM_JS(void, sd_crowd_update_agent, (int c, int idx, const void* params), {
    Module.sdNav.updateAgent(c, idx, params);
});
EM_JS(void, sd_crowd_remove, (int c, int idx), { Module.sdNav.removeAgent(c, idx); });
EM_JS(int, sd_crowd_target, (int c, int idx, uint32_t ref, const float* pos), {
    return Module.sdNav.requestMoveTarget(c, idx, ref, pos);
});
EM_JS(int, sd_crowd_velocity, (int c, int idx, const float* vel), {
    return Module.sdNav.requestMoveVelocity(c, idx, vel);
});
EM_JS(void, sd_crowd_reset_target, (int c, int idx), { Module.sdNav.resetMoveTarget(c, idx); });
EM_JS(void, sd_crowd_update, (int c, float dt), { Module.sdNav.update(c, dt); });
EM_JS(void, sd_crowd_state, (int c, int idx, void* out), { Module.sdNav.agentState(c, idx, out); });
EM_JS(void, sd_crowd_reset_agent, (int c, int idx, uint32_t ref, const float* pos, int stop), {
    Module.sdNav.resetAgent(c, idx, ref, pos, stop);
});
// clang-format on

}  // namespace

namespace engine::recastjs {

static_assert(sizeof(AgentParams) == 8 * 4 && sizeof(AgentState) == 24 * 4, "read as packed 32-bit slots");

int bake(const float* verts, int nv, const int* tris, int nt, const float* cfg, float* out) {
    return sd_nav_bake(verts, nv, tris, nt, cfg, out);
}
std::string lastError() {
    char* p = sd_nav_error();
    std::string s(p);
    std::free(p);
    return s;
}
void freeMesh(int mesh) {
    sd_nav_free(mesh);
}
uint32_t nearest(int mesh, const float* p, const float* halfExtents, float* out) {
    return sd_nav_nearest(mesh, p, halfExtents, out);
}
int findPath(int mesh, uint32_t startRef, uint32_t endRef, const float* start, const float* end,
             uint32_t* polys, int maxPolys, bool& partial) {
    int p = 0;
    const int n = sd_nav_find_path(mesh, startRef, endRef, start, end, polys, maxPolys, &p);
    partial = p != 0;
    return n;
}
bool closestPointOnPoly(int mesh, uint32_t ref, const float* p, float* out) {
    return sd_nav_closest(mesh, ref, p, out) != 0;
}
int findStraightPath(int mesh, const float* start, const float* end, const uint32_t* polys, int npolys,
                     float* out, int maxCorners) {
    return sd_nav_straight(mesh, start, end, polys, npolys, out, maxCorners);
}
bool raycast(int mesh, uint32_t startRef, const float* start, const float* end, float* out) {
    return sd_nav_raycast(mesh, startRef, start, end, out) != 0;
}
bool polyHeight(int mesh, uint32_t ref, const float* p, float& height) {
    return sd_nav_height(mesh, ref, p, &height) != 0;
}
bool validPoly(int mesh, uint32_t ref) {
    return sd_nav_valid(mesh, ref) != 0;
}
int crowdCreate(int mesh, int maxAgents, float maxRadius) {
    return sd_crowd_create(mesh, maxAgents, maxRadius);
}
void crowdFree(int crowd) {
    if (crowd) sd_crowd_free(crowd);
}
int addAgent(int crowd, const float* pos, const AgentParams& p) {
    return sd_crowd_add(crowd, pos, &p);
}
void updateAgent(int crowd, int idx, const AgentParams& p) {
    sd_crowd_update_agent(crowd, idx, &p);
}
void removeAgent(int crowd, int idx) {
    sd_crowd_remove(crowd, idx);
}
bool requestMoveTarget(int crowd, int idx, uint32_t ref, const float* pos) {
    return sd_crowd_target(crowd, idx, ref, pos) != 0;
}
bool requestMoveVelocity(int crowd, int idx, const float* vel) {
    return sd_crowd_velocity(crowd, idx, vel) != 0;
}
void resetMoveTarget(int crowd, int idx) {
    sd_crowd_reset_target(crowd, idx);
}
void update(int crowd, float dt) {
    sd_crowd_update(crowd, dt);
}
void agentState(int crowd, int idx, AgentState& out) {
    sd_crowd_state(crowd, idx, &out);
}
void resetAgent(int crowd, int idx, uint32_t ref, const float* pos, bool stopMoving) {
    sd_crowd_reset_agent(crowd, idx, ref, pos, stopMoving ? 1 : 0);
}

}  // namespace engine::recastjs
