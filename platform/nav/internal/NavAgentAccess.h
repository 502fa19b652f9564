// Private to platform/nav: the crowd work done on a NavMeshAgent's behalf.
#pragma once

#include "platform/math/Vector3.h"

namespace engine {

class NavMeshAgent;
class NavSystem;

struct NavSystemAccess {
    // 'sys' is null while the agent's object is not in a world yet (being loaded).
    static bool setDestination(NavSystem* sys, NavMeshAgent& agent, const Vector3& target);
    static void resetPath(NavSystem& sys, NavMeshAgent& agent);
    static void setStopped(NavMeshAgent& agent, bool stopped);
    static bool warp(NavSystem& sys, NavMeshAgent& agent, const Vector3& position);
};

}  // namespace engine
