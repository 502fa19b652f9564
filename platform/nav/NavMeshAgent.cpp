#include "platform/nav/NavMeshAgent.h"

#include "platform/core/World.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/internal/NavAgentAccess.h"

namespace engine {

bool NavMeshAgent::setDestination(const Vector3& target) {
    // The unchanged case returns before touching the navigation system.
    if (hasRequest_ && target == requested_) return destinationOk_;
    // Set from scene data before the object is in a world: kept until the agent is placed.
    if (!gameObject() || !gameObject()->world())
        return NavSystemAccess::setDestination(nullptr, *this, target);
    return NavSystemAccess::setDestination(&world().system<NavSystem>(), *this, target);
}

void NavMeshAgent::setIsStopped(bool stopped) {
    NavSystemAccess::setStopped(*this, stopped);
}

void NavMeshAgent::resetPath() {
    if (!gameObject() || !gameObject()->world()) return;
    NavSystemAccess::resetPath(world().system<NavSystem>(), *this);
}

bool NavMeshAgent::warp(const Vector3& position) {
    if (!gameObject() || !gameObject()->world()) return false;
    return NavSystemAccess::warp(world().system<NavSystem>(), *this, position);
}

void NavMeshAgent::onActivate() {
    world().system<NavSystem>().addAgent(*this);
}

void NavMeshAgent::onDeactivate() {
    // At teardown the system may already be gone; never create it here.
    if (NavSystem* sys = world().findSystem<NavSystem>()) sys->removeAgent(*this);
}

void NavMeshAgent::onLateFrame() {
    world().system<NavSystem>().stepAgents(world().time().deltaTime());
}

}  // namespace engine
