// Keeps the player's car in the world: when the car has been lost for respawnDelay
// seconds, it is put back at the stored spawn point ("spawnPointX/Y/Z", else where it
// stood at start; always where it stood at start with useSpawnPoint off, in a course whose
// ground the main level's stored point is not on), standing still, and onRespawn plays. Lost means below
// fallHeight, or with no collider on the ground layers within groundProbe below it (the car got past a wall
// and hangs over the void, where the movement's braking slows its fall).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventHook.h"
#include "platform/core/Handle.h"
#include "platform/core/Layers.h"
#include "platform/math/Vector3.h"

namespace engine {
class Rigidbody;
}

namespace game {

class FallRespawn : public engine::Component {
  public:
    float fallHeight = -3.0f;                              // world y below which the car counts as fallen
    float respawnDelay = 0.5f;                             // seconds lost before the car is put back
    engine::LayerMask ground = engine::LayerMask::none();  // layers that count as ground (none: no probe)
    float groundProbe = 3.0f;     // metres below the car's origin searched for ground
    bool useSpawnPoint = true;    // back at the stored spawn point (else where the car started)
    engine::EventHook onRespawn;  // after the car was put back

    void onStart() override;
    void onPhysicsStep() override;

    // Puts the car at the spawn point now.
    void Respawn();
    // Working state, readable for watches and tests.
    float Fallen() const { return fallen; }
    int Respawns() const { return respawns; }

  private:
    bool lost() const;
    float fallen = 0.0f;  // seconds spent lost
    int respawns = 0;
    engine::Vector3 startPosition;
    engine::Ref<engine::Rigidbody> rb;
};

}  // namespace game
