// The deformable mesh of a destructible prop. Dents the object's own copy of its mesh
// at a world point by a force vector (Deform), turns hard contacts into such dents,
// and measures how far the mesh has been deformed (StructuralDamage, and over a prop's
// parts AverageStructuralDamage). Every Deform first runs the prop's destruction-stage
// logic (GivePlayerMoney, in CrumplerStages.cpp).
//
// Dents change the working vertex array at once; the rendered mesh (and, when
// configured, the mesh collider) receives them once, at the end of the frame, however
// many dents the frame made. The undeformed data and the vertex adjacency live in the
// shared MeshCache of the source mesh.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class MeshCollider;
class MeshFilter;
struct Collision;
}  // namespace engine

namespace game {

class Arena;
class FoldGuard;
class ImpactAUX;
class MeshCache;
class Status_Player;

class Crumpler : public engine::Component {
  public:
    Crumpler();
    ~Crumpler() override;

    // --- configuration (editor values) ---
    // Divides the incoming force; raised to 0.01 when below it. Also slows a grinding car.
    float Hardness = 1.0f;
    // Upper bound of the dent radius; 0 or less: no bound.
    float MaxDeformationRadius = 0.0f;
    // Upper bound of a vertex's distance from its rest position; 0 or less: no bound.
    float MaxVertexMov = 0.0f;
    // Upper bound of how far one dent moves a vertex, so a prop gives way over the time it is
    // ground rather than in the few frames of a hard hit; 0 or less: no bound. Not inherited.
    float MaxVertexStep = 0.0f;
    // Share of each displacement scaled by a random factor; clamped to 0..1 on every use.
    float RandomFactorDeformation = 0.0f;
    // Per-axis weighting of displacements, in world axes.
    engine::Vector3 DeformationsScale = engine::Vector3::one();
    // The mesh collider on this object follows the dents.
    bool DeformMeshCollider = false;
    // Vertices cannot leave the undeformed bounding box.
    bool LimitDeformationToMeshBounds = true;
    // Normals around a dent are refreshed.
    bool RecalculateNormals = true;
    // Keep these settings instead of inheriting them from a master.
    bool OverrideMaster = false;
    // A dent never turns a face over or squashes it flat: the vertices of such a face go
    // back towards where they were before the dent (FoldGuard). Not inherited.
    bool KeepFacesOriented = false;
    // The rendered mesh to deform; the one on this object when not set.
    engine::Ref<engine::MeshFilter> meshFilter;

    void onCreate() override;
    void onDeactivate() override;
    void onContactBegin(const engine::Collision& collision) override;
    void onContactStay(const engine::Collision& collision) override;

    // Dents the mesh at a world point by a world force vector.
    void Deform(const engine::Vector3& point, const engine::Vector3& force);

    // Mean per-axis displacement from the rest shape, weighted by the mesh's proportions;
    // cached until the next mesh update (0 until the first one, and without a mesh).
    float StructuralDamage() const;
    // Mean StructuralDamage of the active Crumplers with a mesh filter on this object and
    // its descendants; 0 when there are none.
    float AverageStructuralDamage() const;

    // The prop's destruction-stage logic, run first in every Deform (CrumplerStages.cpp).
    virtual void GivePlayerMoney();

    // --- steps, public for the props code and tests ---
    // Turns every contact point of a collision into a dent of the part that was hit.
    void ProcessCollision(const engine::Collision& collision);
    // Dents at a contact when the impact is hard enough for this part's hardness.
    void ProcessContactPoint(const engine::Vector3& point, const engine::Vector3& relativeVelocity,
                             const engine::Vector3& normal);
    // Makes the working copy for the current mesh-filter reference when it changed;
    // whether deformation is possible.
    bool SetupDeformedMesh();
    // Requests the once-per-frame mesh update at the end of the frame.
    void ApplyChangesToMesh();
    // Pushes the working vertices (and with applyNormals the working normals) to the mesh now.
    void ImmediateApplyChanges(bool applyNormals);
    // The master part: the Crumpler of the nearest ancestor with both a Crumpler and a
    // rigid body; none when this object has a rigid body itself.
    Crumpler* FindMaster() const;

    // --- destruction stage (props code, CrumplerStages.cpp) ---
    // 0 intact, 1 initial destruction paid, 2 half destruction paid, 3 fully destroyed.
    int Index() const { return index; }

    // --- working state, read-only ---
    const engine::Ref<engine::MeshFilter>& DeformedMeshFilter() const { return deformedMeshFilter; }
    const std::shared_ptr<engine::Mesh>& DeformedMesh() const { return deformedMesh; }
    const MeshCache* CacheEntry() const { return meshCache; }
    const std::vector<engine::Vector3>& DeformedVertices() const { return deformedVertices; }
    const std::vector<engine::Vector3>& DeformedNormals() const { return deformedNormals; }
    const std::vector<int>& DeformedVerticesIndex() const { return deformedVerticesIndex; }
    bool ApplyingChanges() const { return applyingChanges; }
    // The damage cache as it stands: -1 after a mesh update until the next read.
    float CachedStructuralDamage() const { return structuralDamage; }

  protected:
    // Props code: looks up the references the stage logic needs; runs first in onCreate.
    void FindStageReferences();

    // Stage state and the references found on create (props code).
    int index = 0;
    engine::Ref<engine::GameObject> player;    // the object tagged "Player"
    engine::Ref<Status_Player> statusPlayer_;  // its stats
    engine::Ref<Arena> arena_;                 // nearest Arena on this object or above
    engine::Ref<ImpactAUX> impactAUX_;         // nearest ImpactAUX on this object or above

  private:
    engine::Routine DeferredApplyChanges();
    void RecalcNormalsForDeformedVertices();
    void ClearDeformedMesh();

    engine::Ref<engine::MeshFilter> deformedMeshFilter;
    std::shared_ptr<engine::Mesh> deformedMesh;  // the object's own copy, which is rendered
    MeshCache* meshCache = nullptr;
    std::vector<engine::Vector3> deformedVertices;  // mesh-local working positions
    std::vector<engine::Vector3> deformedNormals;
    engine::Ref<engine::MeshCollider> meshCollider;
    std::vector<int> deformedVerticesIndex;   // vertices moved by the last dent
    std::vector<int> dentCandidates;          // one slot per vertex: the scan's hits
    std::vector<engine::Vector3> beforeDent;  // with KeepFacesOriented: the moved vertices before the dent
    std::unique_ptr<FoldGuard> foldGuard;     // with KeepFacesOriented, made with the working copy
    // The farthest any working vertex is from its rest position (grows with the dents; NaN
    // positions never raise it, and they never count as hits either).
    float restReach = 0.0f;
    mutable float structuralDamage = 0.0f;  // -1: recompute on the next read
    bool applyingChanges = false;
    engine::RoutineId applyRoutine = 0;
    // Reused by the normal refresh so an update does not allocate once warmed up.
    std::vector<int> refreshVertices;
    std::vector<int> refreshScratch;
    std::vector<uint32_t> refreshMark;  // refreshMark[v] == refreshStamp: v already in this refresh
    uint32_t refreshStamp = 0;
};

}  // namespace game
