// The physics settings of the build list's "physics" section: the scene manager reads
// them, whoever assembles the world hands them to the physics module.
#pragma once

#include "platform/math/Vector3.h"

namespace engine {

struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float fixedStep = 0.02f;  // seconds per physics step
    int maxStepsPerFrame = 8;
};

}  // namespace engine
