// Private to platform/nav: the crowd work done on a NavMeshAgent's behalf.
#pragma once

#include "platform/math/Vector3.h"

namespace engine {

class NavMeshAgent;
class NavSystem;

struct NavSystemAccess {
    static bool setDestination(NavSystem& sys, NavMeshAgent& agent, const Vector3& target);
    static void resetPath(NavSystem& sys, NavMeshAgent& agent);
    static void setStopped(NavMeshAgent& agent, bool stopped);
    static bool warp(NavSystem& sys, NavMeshAgent& agent, const Vector3& position);
};

}  // namespace engine
