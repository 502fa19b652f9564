// Registers the physics components (Rigidbody, BoxCollider, SphereCollider,
// CapsuleCollider, MeshCollider, WheelCollider) and their scene fields.
#pragma once

namespace engine {

class ComponentRegistry;

void registerPhysicsComponents(ComponentRegistry& r);

}  // namespace engine
