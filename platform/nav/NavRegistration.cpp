/*
 * Makes the surface and agent components known to the registry under the names used by scenes and
 * scripts. Plain settings are bound straight to their members, while values with side effects go
 * through getters and setters.
 */
#include "platform/nav/NavRegistration.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/scene/Registry.h"

namespace engine {

void registerNavComponents(ComponentRegistry& r) {
    r.add<NavMeshSurface>("NavMeshSurface")
        .field("layers", &NavMeshSurface::layers)
        .field("useGeometry", &NavMeshSurface::useGeometry)
        .field("childrenOnly", &NavMeshSurface::childrenOnly)
        .field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("maxSlope", &NavMeshSurface::maxSlope)
        .field("stepHeight", &NavMeshSurface::stepHeight)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight)
        .method("BuildNavMesh", &NavMeshSurface::buildNavMesh);

    // The destination and the stopped state are bound to setters because a new value must also
    // mark a request for the crowd; writing the members directly would leave the agent on its old
    // course. A destination can be set before the agent is in a world: it is stored then and
    // passed on once the agent has been placed. Velocity, remaining distance and hasPath are
    // results of the crowd step, so they have no setter.
    r.add<NavMeshAgent>("NavMeshAgent")
        // Runs first in on late frame: the first agent steps the whole crowd, so later
        // on late frame calls (cameras, vision cones) see this frame's agent poses.
        .order(-10000)
        .field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .property("destination", &NavMeshAgent::destination, &NavMeshAgent::setDestination)
        .property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::setIsStopped)
        .readonly("velocity", &NavMeshAgent::velocity)
        .readonly("remainingDistance", &NavMeshAgent::remainingDistance)
        .readonly("hasPath", &NavMeshAgent::hasPath)
        .method("SetDestination", &NavMeshAgent::setDestination)
        .method("ResetPath", &NavMeshAgent::resetPath)
        .method("Warp", &NavMeshAgent::warp);
}

}  // namespace engine
