// Dents a car's body meshes on hard impacts. Contacts are gathered in the
// contact events (in the car's local space, so the dent lands where the car was
// hit) and applied as one averaged dent per physics step. The rest shapes are
// taken on activate and put back on deactivate.
//
// A car model (a child of the car's root, which holds the rigid body and receives the
// contacts) carries its own MeshDeformer: its rigid body is the nearest one on its object
// or above, and CarBodyRelay on the root hands it the root's contacts while the model is
// active, so only the model in use dents and a model switched back on comes back whole.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace engine {
class Collider;
class Mesh;
class MeshFilter;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class MeshDeformer : public engine::Component {
  public:
    std::vector<engine::Ref<engine::MeshFilter>> meshes;
    std::vector<engine::Ref<engine::Collider>> colliders;
    // Editor values of each car model; a scene that leaves one out gets 0.
    float dmgImpact = 0.0f;
    float deformationArea = 0.0f;
    float maxDistortion = 0.0f;

    void onStart() override;
    void onActivate() override;
    void onDeactivate() override;
    void onContactBegin(const engine::Collision& c) override;
    void onPhysicsStep() override;

    // Dents one mesh; returns the mean displacement of the vertices it moved (0 when none).
    float DeformMesh(engine::Mesh& mesh, const std::vector<engine::Vector3>& restVertices,
                     const engine::Transform& meshTransform, const engine::Vector3& worldPoint,
                     const engine::Vector3& worldVelocity);

    int ImpactSum() const { return impactSum; }
    float ImpactCD() const { return impactCD; }
    // The gathered sums, in the car's local space (zero after each step that used them).
    engine::Vector3 ImpactSumPosition() const { return impactSumPosition; }
    engine::Vector3 ImpactSumVelocity() const { return impactSumVelocity; }

  private:
    int impactSum = 0;
    float impactCD = 0.0f;
    engine::Vector3 impactSumPosition;
    engine::Vector3 impactSumVelocity;
    std::vector<std::vector<engine::Vector3>> meshesBase;
    engine::Ref<engine::Rigidbody> rb;
};

// On the car's root object, next to its rigid body: hands every contact begin of the car
// to the MeshDeformers of its active descendants (the car model in use).
class CarBodyRelay : public engine::Component {
  public:
    void onContactBegin(const engine::Collision& c) override;
};

}  // namespace game
