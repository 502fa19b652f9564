// The browser build's crowd backend: the crowd held by the Recast module on the page
// (web/NavRecast.js). That module does not expose a crowd agent's path corridor, so two
// native shortcuts are not taken here: an agent moved by code or physics always gets a fresh
// corridor (and asks for its path again), and a target that moved a little is asked for again
// instead of stretching the current path.
#include "platform/nav/internal/NavCrowd.h"
#include "platform/nav/web/RecastCalls.h"

#include <algorithm>

namespace engine {

namespace {

// Detour's straight-path end flag and crowd update flags: anticipate turns, obstacle
// avoidance, separation, visibility and topology optimisation.
constexpr int32_t kStraightPathEnd = 2;
constexpr int32_t kCrowdUpdateFlags = 1 | 2 | 4 | 8 | 16;

Vector3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

recastjs::AgentParams pageParams(const NavAgentParams& a) {
    return {a, kCrowdUpdateFlags};
}

}  // namespace

struct NavCrowd::Impl {
    int crowd = 0;
    ~Impl() { recastjs::crowdFree(crowd); }
};

NavCrowd::NavCrowd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavCrowd::~NavCrowd() = default;

std::unique_ptr<NavCrowd> NavCrowd::create(const NavMesh::Impl& mesh, int maxAgents, float maxRadius) {
    auto impl = std::make_unique<Impl>();
    impl->crowd = recastjs::crowdCreate(mesh.handle, maxAgents, maxRadius);
    if (!impl->crowd) return nullptr;
    return std::unique_ptr<NavCrowd>(new NavCrowd(std::move(impl)));
}

int NavCrowd::addAgent(const Vector3& position, const NavAgentParams& params) {
    return recastjs::addAgent(impl_->crowd, &position.x, pageParams(params));
}

void NavCrowd::updateAgent(int idx, const NavAgentParams& params) {
    recastjs::updateAgent(impl_->crowd, idx, pageParams(params));
}

void NavCrowd::removeAgent(int idx) {
    recastjs::removeAgent(impl_->crowd, idx);
}

bool NavCrowd::requestMoveTarget(int idx, NavPolyRef ref, const Vector3& position) {
    return recastjs::requestMoveTarget(impl_->crowd, idx, ref, &position.x);
}

void NavCrowd::requestMoveVelocity(int idx, const Vector3& velocity) {
    recastjs::requestMoveVelocity(impl_->crowd, idx, &velocity.x);
}

void NavCrowd::resetMoveTarget(int idx) {
    recastjs::resetMoveTarget(impl_->crowd, idx);
}

void NavCrowd::update(float dt) {
    recastjs::update(impl_->crowd, dt);
}

NavAgentState NavCrowd::state(int idx) const {
    recastjs::AgentState ag;
    recastjs::agentState(impl_->crowd, idx, ag);
    NavAgentState st;
    st.position = toVec(ag.npos);
    st.velocity = toVec(ag.vel);
    st.pathEnd = toVec(ag.targetPos);
    st.target = static_cast<NavTargetState>(ag.targetState);
    st.cornerCount = std::min<int>(ag.ncorners, NavAgentState::kMaxCorners);
    for (int i = 0; i < st.cornerCount; ++i) st.corners[i] = toVec(&ag.corners[i * 3]);
    st.endsAtGoal = ag.ncorners > 0 && (ag.lastCornerFlags & kStraightPathEnd);
    return st;
}

bool NavCrowd::followTo(int, const Vector3&) {
    return false;
}

bool NavCrowd::stretchTarget(int, const Vector3&) {
    return false;
}

void NavCrowd::resetAgent(int idx, NavPolyRef ref, const Vector3& position, bool stopMoving) {
    recastjs::resetAgent(impl_->crowd, idx, ref, &position.x, stopMoving);
}

}  // namespace engine
