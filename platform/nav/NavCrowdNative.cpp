// The native crowd backend: Detour's dtCrowd on the mesh's dtNavMesh.
#include "platform/nav/internal/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cmath>
#include <cstring>

namespace engine {

namespace {

static_assert(static_cast<int>(NavTargetState::Failed) == DT_CROWDAGENT_TARGET_FAILED &&
                  static_cast<int>(NavTargetState::Valid) == DT_CROWDAGENT_TARGET_VALID &&
                  static_cast<int>(NavTargetState::Requesting) == DT_CROWDAGENT_TARGET_REQUESTING &&
                  static_cast<int>(NavTargetState::WaitingForQueue) ==
                      DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
                  static_cast<int>(NavTargetState::WaitingForPath) == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH &&
                  static_cast<int>(NavTargetState::Velocity) == DT_CROWDAGENT_TARGET_VELOCITY,
              "NavTargetState keeps Detour's values");
static_assert(NavAgentState::kMaxCorners == DT_CROWDAGENT_MAX_CORNERS);

Vector3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

float flatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

dtCrowdAgentParams detourParams(const NavAgentParams& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.maxAcceleration;
    p.maxSpeed = a.maxSpeed;
    p.collisionQueryRange = a.collisionQueryRange;
    p.pathOptimizationRange = a.pathOptimizationRange;
    p.separationWeight = a.separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

}  // namespace

struct NavCrowd::Impl {
    const NavMesh::Impl& mesh;
    dtCrowd* crowd = nullptr;

    explicit Impl(const NavMesh::Impl& m) : mesh(m) {}
    ~Impl() { dtFreeCrowd(crowd); }
    dtCrowdAgent& agent(int idx) { return *crowd->getEditableAgent(idx); }
};

NavCrowd::NavCrowd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavCrowd::~NavCrowd() = default;

std::unique_ptr<NavCrowd> NavCrowd::create(const NavMesh::Impl& mesh, int maxAgents, float maxRadius) {
    auto impl = std::make_unique<Impl>(mesh);
    dtCrowd* crowd = impl->crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(maxAgents, maxRadius, mesh.nav)) return nullptr;
    if (dtQueryFilter* f = crowd->getEditableFilter(0)) f->setIncludeFlags(mesh.filter.getIncludeFlags());
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &p);
    return std::unique_ptr<NavCrowd>(new NavCrowd(std::move(impl)));
}

int NavCrowd::addAgent(const Vector3& position, const NavAgentParams& params) {
    const dtCrowdAgentParams p = detourParams(params);
    return impl_->crowd->addAgent(&position.x, &p);
}

void NavCrowd::updateAgent(int idx, const NavAgentParams& params) {
    const dtCrowdAgentParams p = detourParams(params);
    impl_->crowd->updateAgentParameters(idx, &p);
}

void NavCrowd::removeAgent(int idx) {
    impl_->crowd->removeAgent(idx);
}

bool NavCrowd::requestMoveTarget(int idx, NavPolyRef ref, const Vector3& position) {
    return impl_->crowd->requestMoveTarget(idx, ref, &position.x);
}

void NavCrowd::requestMoveVelocity(int idx, const Vector3& velocity) {
    impl_->crowd->requestMoveVelocity(idx, &velocity.x);
}

void NavCrowd::resetMoveTarget(int idx) {
    impl_->crowd->resetMoveTarget(idx);
}

void NavCrowd::update(float dt) {
    impl_->crowd->update(dt, nullptr);
}

NavAgentState NavCrowd::state(int idx) const {
    const dtCrowdAgent& ag = *impl_->crowd->getAgent(idx);
    NavAgentState st;
    st.position = toVec(ag.npos);
    st.velocity = toVec(ag.vel);
    st.pathEnd = toVec(ag.corridor.getTarget());
    st.target = static_cast<NavTargetState>(ag.targetState);
    st.cornerCount = ag.ncorners;
    for (int i = 0; i < ag.ncorners; ++i) st.corners[i] = toVec(&ag.cornerVerts[i * 3]);
    st.endsAtGoal = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    return st;
}

bool NavCrowd::followTo(int idx, const Vector3& footPos) {
    dtCrowdAgent& ag = impl_->agent(idx);
    const NavMesh::Impl& m = impl_->mesh;
    if (ag.corridor.getPathCount() > 0 && flatDistance(toVec(ag.npos), footPos) < 2.0f &&
        ag.corridor.movePosition(&footPos.x, m.query, &m.filter)) {
        const Vector3 got = toVec(ag.corridor.getPos());
        if (flatDistance(got, footPos) < 0.05f) {
            dtVcopy(ag.npos, &got.x);
            return true;
        }
    }
    return false;
}

bool NavCrowd::stretchTarget(int idx, const Vector3& target) {
    dtCrowdAgent& ag = impl_->agent(idx);
    const NavMesh::Impl& m = impl_->mesh;
    if (ag.corridor.moveTargetPosition(&target.x, m.query, &m.filter) &&
        flatDistance(toVec(ag.corridor.getTarget()), target) < 0.01f) {
        dtVcopy(ag.targetPos, &target.x);
        ag.targetRef = ag.corridor.getLastPoly();
        return true;
    }
    return false;
}

void NavCrowd::resetAgent(int idx, NavPolyRef ref, const Vector3& position, bool stopMoving) {
    dtCrowdAgent& ag = impl_->agent(idx);
    ag.corridor.reset(ref, &position.x);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVcopy(ag.npos, &position.x);
    if (stopMoving) {
        dtVset(ag.vel, 0, 0, 0);
        dtVset(ag.nvel, 0, 0, 0);
        dtVset(ag.dvel, 0, 0, 0);
    }
}

}  // namespace engine
