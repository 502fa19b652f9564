// NavSystem, the same in both builds: the mesh, its queries and the agents' bookkeeping and
// path following. The crowd that steers them is the backend's (internal/NavCrowd.h).
#include "platform/nav/NavSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/internal/NavAgentAccess.h"
#include "platform/nav/internal/NavCrowd.h"
#include "platform/nav/internal/NavMeshImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kAgentType = "NavMeshAgent";
// An agent this close to the end of its path (or to its stopping distance) has arrived.
constexpr float kArriveSlack = 0.05f;
// A destination that moved less than this since the last full path search is followed
// by stretching the current path; beyond it the path is searched again.
constexpr float kStretchLimit = 1.5f;
// Lowest speed cap while braking for the stopping distance, so the agent does reach it.
constexpr float kMinBrakeSpeed = 0.1f;
// Below this speed (m/s) for kStallTime seconds near its goal an agent has arrived.
constexpr float kStallSpeed = 0.2f;
constexpr float kStallTime = 0.3f;

// Height is left out because an object may sit slightly above or below the surface the agent
// follows.
float flatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool waitingForPath(NavTargetState t) {
    return t == NavTargetState::Requesting || t == NavTargetState::WaitingForQueue ||
           t == NavTargetState::WaitingForPath;
}

}  // namespace

struct NavSystem::Impl {
    std::unique_ptr<NavMesh> mesh;
    std::unique_ptr<NavCrowd> crowd;  // on 'mesh', so dropped before it
    std::vector<Ref<NavMeshAgent>> agents;
    std::vector<Ref<NavMeshAgent>> stepAgents;  // the step's copy, kept to reuse its storage
    Ref<NavMeshSurface> pendingSurface;
    bool bakeRequested = false;
    // Set while a surface builds, so that a query made during the bake does not start another.
    bool baking = false;
    // Starts at -1 so that frame 0 is not mistaken for one already stepped.
    int64_t lastStepFrame = -1;

    NavMesh::Impl* meshImpl() { return mesh ? &mesh->impl() : nullptr; }
    bool ensureCrowd();
    void dropCrowd();
};

// ---------------------------------------------------------------- agent work

namespace {

NavAgentParams agentParams(const NavMeshAgent& a, float maxSpeed) {
    NavAgentParams p;
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, maxSpeed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    return p;
}

}  // namespace

// The per-agent steps of NavSystem::stepAgents, with access to the agent's private state.
struct NavAgentStep {
    // Inverse of the offset in writePose(): an object at height 1.5 with baseOffset 0.5 has its
    // foot at 1.0.
    static Vector3 foot(const NavMeshAgent& a) {
        return a.gameObject()->transform().position() - Vector3::up() * a.baseOffset;
    }

    static void writePose(NavMeshAgent& a, const Vector3& footPos) {
        Transform& t = a.gameObject()->transform();
        t.setPosition(footPos + Vector3::up() * a.baseOffset);
        // Read back from the transform, not taken from the argument, so that rounding on the way
        // does not look like an outside move in prepare().
        a.lastWritten_ = t.position();
        a.wroteOnce_ = true;
    }

    // Forgets the crowd slot but leaves the crowd itself alone: the caller removes the agent or
    // frees the crowd. The requested point is kept and marked pending, so the agent sets off again
    // once it is placed.
    static void unplace(NavMeshAgent& a) {
        a.crowdIndex_ = -1;
        a.targetPoly_ = 0;
        a.velocity_ = Vector3::zero();
        a.requestPending_ = a.hasRequest_;
        a.sentSpeed_ = -1;
    }

    // Finds the destination's polygon on the current mesh. False when there is none.
    static bool resolveDestination(NavMesh::Impl& m, NavMeshAgent& a) {
        Vector3 on;
        const NavPolyRef ref = m.nearestAnywhere(a.requested_, on);
        a.destinationOk_ = ref != 0;
        a.targetPoly_ = ref;
        a.destination_ = ref ? on : a.requested_;
        return a.destinationOk_;
    }

    static bool place(NavSystem::Impl& s, NavMeshAgent& a) {
        NavMesh::Impl& m = *s.meshImpl();
        Vector3 on;
        if (!m.nearest(foot(a), m.snapExtents(), on)) {
            log::configFault(a.gameObject()->path(), kAgentType,
                             "not on or near the navigation mesh; the agent stays put");
            return false;
        }
        const int idx = s.crowd->addAgent(on, agentParams(a, a.speed));
        if (idx < 0) {
            log::configFault(a.gameObject()->path(), kAgentType,
                             "more agents than the navigation crowd holds; the agent stays put");
            return false;
        }
        a.crowdIndex_ = idx;
        a.sentSpeed_ = a.speed;
        a.sentAccel_ = a.acceleration;
        a.sentRadius_ = a.radius;
        a.sentHeight_ = a.height;
        writePose(a, on);
        a.targetPoly_ = 0;
        a.requestPending_ = a.hasRequest_;
        return true;
    }

    // Moves a placed agent to 'footPos' outside the crowd's steering (a push, a teleport).
    // With 'keepPath', short moves along the surface keep the current path (when the backend
    // can); others start from scratch, and the caller asks for the path again. Without it (a
    // teleport) the agent also stops. OffMesh when 'footPos' is off the mesh.
    enum class Moved { Kept, Reset, OffMesh };
    static Moved relocate(NavSystem::Impl& s, NavMeshAgent& a, const Vector3& footPos, bool keepPath) {
        if (keepPath && s.crowd->followTo(a.crowdIndex_, footPos)) return Moved::Kept;
        NavMesh::Impl& m = *s.meshImpl();
        Vector3 on;
        const NavPolyRef ref = m.nearest(footPos, m.snapExtents(), on);
        if (!ref) return Moved::OffMesh;
        s.crowd->resetAgent(a.crowdIndex_, ref, on, !keepPath);
        return Moved::Reset;
    }

    static void applyRequest(NavSystem::Impl& s, NavMeshAgent& a) {
        const int idx = a.crowdIndex_;
        NavMesh::Impl& m = *s.meshImpl();
        if (!a.hasRequest_) {
            s.crowd->resetMoveTarget(idx);
            a.hasPath_ = false;
            a.requestPending_ = false;
            return;
        }
        if (a.targetPoly_ == 0 || !m.validPoly(a.targetPoly_)) {
            if (!resolveDestination(m, a)) {
                s.crowd->resetMoveTarget(idx);
                a.hasPath_ = false;
                a.requestPending_ = false;
                return;
            }
        }
        // A search in flight finishes first; the new point is applied once its path is in.
        const NavTargetState target = s.crowd->state(idx).target;
        if (waitingForPath(target)) return;
        a.requestPending_ = false;
        // A target that moved a little (a chased car) stretches the current path
        // instead of searching again every frame.
        if (target == NavTargetState::Valid && a.hasPath_ &&
            Vector3::distance(a.pathedTo_, a.destination_) < kStretchLimit &&
            s.crowd->stretchTarget(idx, a.destination_))
            return;
        if (s.crowd->requestMoveTarget(idx, a.targetPoly_, a.destination_)) {
            a.pathedTo_ = a.destination_;
            a.hasPath_ = true;
        } else {
            a.hasPath_ = false;
        }
    }

    static void prepare(NavSystem::Impl& s, NavMeshAgent& a) {
        if (a.crowdIndex_ < 0 && !place(s, a)) {
            a.velocity_ = Vector3::zero();
            return;
        }
        const int idx = a.crowdIndex_;
        // A pose set by code or physics since the last step: continue from there.
        // Height changes alone are ignored: the agent follows the surface anyway.
        if (a.wroteOnce_ && flatDistance(a.gameObject()->transform().position(), a.lastWritten_) > 0.005f) {
            const Moved moved = relocate(s, a, foot(a), true);
            if (moved == Moved::OffMesh) {
                s.crowd->removeAgent(idx);
                unplace(a);
                log::configFault(a.gameObject()->path(), kAgentType,
                                 "moved off the navigation mesh; the agent stays put");
                return;
            }
            if (moved == Moved::Reset && a.hasRequest_) {
                // The old path is gone: search again (no stretching).
                a.requestPending_ = true;
                a.pathedTo_ = Vector3(1e9f, 1e9f, 1e9f);
            }
        }
        // Braking so that the agent comes to rest at its stopping distance.
        float maxSpeed = a.speed;
        if (a.hasPath_ && a.acceleration > 0.0f) {
            const float left = std::max(0.0f, a.remainingDistance_ - a.stoppingDistance);
            maxSpeed = std::min(maxSpeed, std::max(kMinBrakeSpeed, std::sqrt(2.0f * a.acceleration * left)));
        }
        if (maxSpeed != a.sentSpeed_ || a.acceleration != a.sentAccel_ || a.radius != a.sentRadius_ ||
            a.height != a.sentHeight_) {
            s.crowd->updateAgent(idx, agentParams(a, maxSpeed));
            a.sentSpeed_ = maxSpeed;
            a.sentAccel_ = a.acceleration;
            a.sentRadius_ = a.radius;
            a.sentHeight_ = a.height;
        }
        if (a.stopped_) {
            if (s.crowd->state(idx).target != NavTargetState::Velocity) {
                s.crowd->requestMoveVelocity(idx, Vector3::zero());
                // The path is asked for again when the agent goes on.
                if (a.hasRequest_) a.requestPending_ = true;
            }
            return;
        }
        if (a.requestPending_) applyRequest(s, a);
    }

    static void finish(NavSystem::Impl& s, NavMeshAgent& a, float dt) {
        if (a.crowdIndex_ < 0) return;
        const NavAgentState st = s.crowd->state(a.crowdIndex_);
        const Vector3 pos = st.position;
        writePose(a, pos);
        a.velocity_ = st.velocity;

        if (!a.hasPath_) {
            a.remainingDistance_ = 0.0f;
        } else if (st.target == NavTargetState::Valid && !a.stopped_) {
            float d = 0.0f;
            Vector3 prev = pos;
            for (int i = 0; i < st.cornerCount; ++i) {
                d += Vector3::distance(prev, st.corners[i]);
                prev = st.corners[i];
            }
            if (!st.endsAtGoal) d += Vector3::distance(prev, st.pathEnd);
            a.remainingDistance_ = d;
            // Stalled within reach of the end (a goal on the mesh border, where the
            // crowd keeps the agent off the edge, or one taken by another agent) also counts.
            const bool slow = a.velocity_.magnitude() < kStallSpeed;
            a.stallTime_ = slow && d <= a.stoppingDistance + a.radius ? a.stallTime_ + dt : 0.0f;
            if (!a.requestPending_ &&
                (d <= std::max(a.stoppingDistance, kArriveSlack) || a.stallTime_ >= kStallTime)) {
                a.stallTime_ = 0.0f;
                s.crowd->resetMoveTarget(a.crowdIndex_);
                a.hasPath_ = false;
                a.remainingDistance_ = 0.0f;
            }
        } else if (st.target == NavTargetState::Failed) {
            a.hasPath_ = false;
            a.remainingDistance_ = 0.0f;
        } else if (!a.stopped_) {
            // No path yet: the straight distance is the best estimate.
            a.remainingDistance_ = Vector3::distance(pos, a.destination_);
        }

        if (a.updateRotation && dt > 0.0f) {
            Vector3 flat(a.velocity_.x, 0.0f, a.velocity_.z);
            if (flat.sqrMagnitude() > 0.01f) {
                Transform& t = a.gameObject()->transform();
                const Quaternion want = Quaternion::lookRotation(flat, Vector3::up());
                t.setRotation(
                    Quaternion::rotateTowards(t.rotation(), want, std::max(0.0f, a.angularSpeed) * dt));
            }
        }
    }
};

// ---------------------------------------------------------------- system

bool NavSystem::Impl::ensureCrowd() {
    if (crowd) return true;
    if (!mesh) return false;
    float maxRadius = std::max(1.0f, mesh->settings().agentRadius * 2.0f);
    for (const auto& r : agents)
        if (r) maxRadius = std::max(maxRadius, r->radius);
    crowd = NavCrowd::create(mesh->impl(), kMaxAgents, maxRadius);
    if (!crowd) {
        log::error("nav: the crowd could not be created (out of memory?)");
        return false;
    }
    return true;
}

void NavSystem::Impl::dropCrowd() {
    for (auto& r : agents)
        if (r) NavAgentStep::unplace(*r);
    crowd.reset();
}

NavSystem::NavSystem(World& world) : Subsystem(world), impl_(std::make_unique<Impl>()) {}

NavSystem::~NavSystem() {
    // Agents may outlive the system, so they must not go on reporting a slot in its crowd.
    for (auto& r : impl_->agents)
        if (r) NavAgentStep::unplace(*r);
}

bool NavSystem::hasNavMesh() {
    // A queued bake runs before the answer, so a query made early sees the scene's mesh.
    bakePending();
    return impl_->mesh != nullptr;
}

NavMesh* NavSystem::navMesh() {
    bakePending();
    return impl_->mesh.get();
}

void NavSystem::setNavMesh(std::unique_ptr<NavMesh> mesh) {
    // The crowd refers to the old mesh and has to go before that mesh is replaced.
    impl_->dropCrowd();
    impl_->mesh = std::move(mesh);
}

bool NavSystem::bake(const NavMeshSourceGeometry& geometry, const NavMeshBuildSettings& settings) {
    std::string error;
    NavMeshBuildStats stats;
    auto mesh = NavMesh::build(geometry, settings, &error, &stats);
    if (!mesh) {
        log::error("nav: bake failed: ", error);
        // A failed bake also removes the previous mesh, so agents do not walk on outdated ground.
        setNavMesh(nullptr);
        return false;
    }
    log::debug("nav: baked ", stats.polygons, " polygons from ", stats.inputTriangles, " triangles in ",
               stats.milliseconds, " ms");
    setNavMesh(std::move(mesh));
    return true;
}

void NavSystem::requestBake(NavMeshSurface& surface) {
    if (impl_->pendingSurface && impl_->pendingSurface.get() != &surface)
        log::configFault(surface.gameObject()->path(), "NavMeshSurface",
                         "more than one navigation surface in the scene; only the last one is baked");
    impl_->pendingSurface = &surface;
    impl_->bakeRequested = true;
}

void NavSystem::bakePending() {
    if (!impl_->bakeRequested || impl_->baking) return;
    // The request is taken out before building, so one that arrives during the bake is kept for
    // the next call.
    impl_->bakeRequested = false;
    Ref<NavMeshSurface> s = impl_->pendingSurface;
    impl_->pendingSurface = nullptr;
    // If the surface has gone since it asked, the request lapses.
    if (!s) return;
    impl_->baking = true;
    s->buildNavMesh();
    impl_->baking = false;
}

bool NavSystem::samplePosition(const Vector3& point, float maxDistance, NavMeshHit& hit) {
    // Cleared first, so a failed query does not leave an earlier result behind.
    hit = NavMeshHit{};
    NavMesh* m = navMesh();
    return m && m->samplePosition(point, maxDistance, hit);
}

bool NavSystem::calculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    path = NavMeshPath{};
    NavMesh* m = navMesh();
    return m && m->calculatePath(from, to, path);
}

bool NavSystem::raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) {
    hit = NavMeshHit{};
    NavMesh* m = navMesh();
    return m && m->raycast(from, to, hit);
}

void NavSystem::stepAgents(float dt) {
    Impl& s = *impl_;
    const int64_t frame = world().time().frameCount();
    if (frame == s.lastStepFrame) return;
    s.lastStepFrame = frame;
    bakePending();
    s.agents.erase(
        std::remove_if(s.agents.begin(), s.agents.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
        s.agents.end());
    if (s.agents.empty()) return;
    if (!s.mesh || !s.ensureCrowd()) {
        for (auto& r : s.agents) {
            log::configFault(r->gameObject()->path(), kAgentType,
                             "no navigation mesh in the scene; the agent stays put");
            r->velocity_ = Vector3::zero();
        }
        return;
    }
    // Iterate a copy: the list must not change under the loop.
    std::vector<Ref<NavMeshAgent>>& agents = s.stepAgents;
    agents = s.agents;
    for (auto& r : agents)
        if (r) NavAgentStep::prepare(s, *r);
    if (dt > 0.0f) s.crowd->update(dt);
    for (auto& r : agents)
        if (r) NavAgentStep::finish(s, *r, dt);
    agents.clear();
}

int NavSystem::placedAgentCount() const {
    int n = 0;
    for (const auto& r : impl_->agents)
        if (r && r->crowdIndex_ >= 0) ++n;
    return n;
}

void NavSystem::sceneLoaded() {
    bakePending();
}

void NavSystem::sceneUnloading() {
    // Same order as in setNavMesh(): crowd first, then mesh. A queued bake is dropped so that it
    // does not run for a scene that is leaving.
    impl_->dropCrowd();
    impl_->mesh.reset();
    impl_->pendingSurface = nullptr;
    impl_->bakeRequested = false;
}

void NavSystem::addAgent(NavMeshAgent& agent) {
    // A second entry would make each step prepare and finish the agent twice.
    for (const auto& r : impl_->agents)
        if (r.get() == &agent) return;
    impl_->agents.emplace_back(&agent);
}

void NavSystem::removeAgent(NavMeshAgent& agent) {
    // The crowd needs the slot number, which unplace() clears on the next line.
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
    NavAgentStep::unplace(agent);
    auto& v = impl_->agents;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const Ref<NavMeshAgent>& r) { return !r || r.get() == &agent; }),
            v.end());
}

// ---------------------------------------------------------------- agent entry points

bool NavSystemAccess::setDestination(NavSystem* sys, NavMeshAgent& a, const Vector3& target) {
    if (a.hasRequest_ && target == a.requested_) return a.destinationOk_;
    a.requested_ = target;
    a.hasRequest_ = true;
    a.requestPending_ = true;
    // navMesh() may bake here, which unplaces agents and clears their polygon, so the destination
    // is looked up afterwards. Without a system or mesh the point is stored and stays pending
    // until the agent is placed.
    NavMesh* mesh = sys ? sys->navMesh() : nullptr;
    if (!mesh) {
        a.destination_ = target;
        a.targetPoly_ = 0;
        a.destinationOk_ = false;
        return false;
    }
    // A reachable destination counts as a path from now on (its search runs at the next step).
    const bool ok = NavAgentStep::resolveDestination(mesh->impl(), a);
    a.hasPath_ = ok;
    // Until the path is in, the straight distance stands in (it also sets the braking speed).
    if (ok && a.gameObject()) a.remainingDistance_ = Vector3::distance(NavAgentStep::foot(a), a.destination_);
    return ok;
}

void NavSystemAccess::resetPath(NavSystem&, NavMeshAgent& a) {
    a.hasRequest_ = false;
    // A pending flag without a request tells applyRequest() to cancel the crowd's target. An
    // unplaced agent has nothing to cancel.
    a.requestPending_ = a.crowdIndex_ >= 0;
    a.hasPath_ = false;
    a.remainingDistance_ = 0.0f;
}

void NavSystemAccess::setStopped(NavMeshAgent& a, bool stopped) {
    if (a.stopped_ == stopped) return;
    a.stopped_ = stopped;
    // Stopping replaced the crowd's target with a zero velocity, so going on needs a fresh
    // request.
    if (!stopped && a.hasRequest_) a.requestPending_ = true;
}

bool NavSystemAccess::warp(NavSystem& sys, NavMeshAgent& a, const Vector3& position) {
    NavMesh* mesh = sys.navMesh();
    if (!mesh) return false;
    NavMesh::Impl& m = mesh->impl();
    Vector3 on;
    if (!m.nearest(position - Vector3::up() * a.baseOffset, m.snapExtents(), on)) return false;
    NavSystem::Impl& s = *sys.impl_;
    resetPath(sys, a);
    if (a.crowdIndex_ >= 0 && s.crowd) {
        s.crowd->resetMoveTarget(a.crowdIndex_);
        NavAgentStep::relocate(s, a, on, false);
        a.requestPending_ = false;
    }
    a.velocity_ = Vector3::zero();
    NavAgentStep::writePose(a, on);
    return true;
}

}  // namespace engine
