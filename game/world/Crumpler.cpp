#include "game/world/Crumpler.h"

#include "game/world/FoldGuard.h"
#include "game/world/MeshCache.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

Crumpler::Crumpler() = default;
Crumpler::~Crumpler() = default;

void Crumpler::onCreate() {
    FindStageReferences();
    if (Crumpler* master = FindMaster(); master && !OverrideMaster) {
        // The dent radius bound and the bounds clamp stay per part.
        RecalculateNormals = master->RecalculateNormals;
        Hardness = master->Hardness;
        MaxVertexMov = master->MaxVertexMov;
        RandomFactorDeformation = master->RandomFactorDeformation;
        DeformationsScale = master->DeformationsScale;
        DeformMeshCollider = master->DeformMeshCollider;
    }
    if (!meshFilter) meshFilter = getComponent<engine::MeshFilter>();
    SetupDeformedMesh();
    meshCollider = getComponent<engine::MeshCollider>();
}

void Crumpler::onDeactivate() {
    // Routines end with the object's activity: deliver a pending update now, so the dents
    // are not lost and a later dent can request an update again.
    if (!applyingChanges) return;
    if (applyRoutine) stopRoutine(applyRoutine);
    applyRoutine = 0;
    applyingChanges = false;
    if (!destroyRequested()) ImmediateApplyChanges(false);
}

void Crumpler::onContactBegin(const engine::Collision& collision) {
    ProcessCollision(collision);
}
void Crumpler::onContactStay(const engine::Collision& collision) {
    ProcessCollision(collision);
}

Crumpler* Crumpler::FindMaster() const {
    if (getComponent<engine::Rigidbody>()) return nullptr;
    for (engine::GameObject* o = gameObject()->parent(); o; o = o->parent()) {
        Crumpler* c = o->getComponent<Crumpler>();
        if (c && o->getComponent<engine::Rigidbody>()) return c;
    }
    return nullptr;
}

void Crumpler::ClearDeformedMesh() {
    deformedMesh.reset();
    meshCache = nullptr;
    deformedVertices.clear();
    deformedNormals.clear();
    deformedVerticesIndex.clear();
    dentCandidates.clear();
    beforeDent.clear();
    foldGuard.reset();
    restReach = 0.0f;
}

bool Crumpler::SetupDeformedMesh() {
    engine::MeshFilter* filter = meshFilter.get();
    if (filter && filter == deformedMeshFilter.get()) return deformedMesh != nullptr;
    deformedMeshFilter = filter;
    ClearDeformedMesh();
    if (!filter) return false;
    // The source is the configured shared mesh; a filter given its own mesh at run time
    // (no shared one) is its own source.
    const std::shared_ptr<engine::Mesh> source =
        filter->sharedMesh() ? filter->sharedMesh() : filter->renderMesh();
    if (!source) return false;
    meshCache = MeshCache::GetMeshCache(source);
    filter->mesh();  // makes the object's own copy, rendered from now on
    deformedMesh = filter->renderMesh();
    deformedVertices = deformedMesh->vertices();
    deformedNormals = deformedMesh->normals();
    if (deformedVertices.size() != meshCache->Vertices.size()) {
        // The own copy was reshaped by other code: rest positions no longer match by index.
        engine::log::configFault(gameObject()->path(), "Crumpler",
                                 "the mesh copy's vertex count differs from its source mesh; not deformed");
        ClearDeformedMesh();
        return false;
    }
    if (deformedNormals.size() != deformedVertices.size()) {
        deformedMesh->recalculateNormals();
        deformedNormals = deformedMesh->normals();
    }
    // Every dent appends at most one entry per vertex, and the normal refresh lists each
    // vertex at most once: no allocation while denting.
    deformedVerticesIndex.reserve(deformedVertices.size());
    refreshVertices.reserve(deformedVertices.size());
    refreshScratch.reserve(deformedVertices.size());
    refreshMark.assign(deformedVertices.size(), 0);
    refreshStamp = 0;
    dentCandidates.resize(deformedVertices.size());
    if (KeepFacesOriented) {
        foldGuard = std::make_unique<FoldGuard>(*meshCache);
        beforeDent.reserve(deformedVertices.size());
    }
    // How far the copy already is from the rest pose (other code may have reshaped it).
    restReach = 0.0f;
    for (size_t i = 0; i < deformedVertices.size(); ++i) {
        const float d = (deformedVertices[i] - meshCache->Vertices[i]).magnitude();
        if (!std::isfinite(d))
            restReach = INFINITY;  // no bound: every dent scans every vertex
        else if (d > restReach)
            restReach = d;
    }
    return true;
}

void Crumpler::ProcessCollision(const engine::Collision& collision) {
    for (const engine::ContactPoint& contact : collision.contacts) {
        Crumpler* target = this;
        if (contact.thisCollider)
            if (Crumpler* part = contact.thisCollider->gameObject()->getComponent<Crumpler>()) target = part;
        target->ProcessContactPoint(contact.point, collision.relativeVelocity, contact.normal);
    }
}

void Crumpler::ProcessContactPoint(const Vector3& point, const Vector3& relativeVelocity,
                                   const Vector3& normal) {
    if (!SetupDeformedMesh()) return;
    if (relativeVelocity.sqrMagnitude() / std::max(Hardness, 0.01f) < 0.25f) return;
    const float d = Vector3::dot(relativeVelocity.normalized(), normal);
    if (d <= 0.0f) return;
    Deform(point, normal * (d * relativeVelocity.magnitude()) * 0.02f);
}

void Crumpler::Deform(const Vector3& point, const Vector3& force) {
    GivePlayerMoney();
    if (!SetupDeformedMesh()) return;

    const engine::Transform& t = deformedMeshFilter->transform();
    const Vector3 localScale = t.localScale();
    // A collapsed object has no local space to dent in.
    if (localScale.x == 0.0f || localScale.y == 0.0f || localScale.z == 0.0f) return;
    const engine::Matrix4x4 toLocal = t.worldToLocalMatrix();
    const Vector3 P = toLocal.multiplyPoint3x4(point);

    if (Hardness < 0.01f) Hardness = 0.01f;
    RandomFactorDeformation = std::clamp(RandomFactorDeformation, 0.0f, 1.0f);

    Vector3 F = t.inverseTransformDirection(force) * (1.0f / Hardness);
    if (localScale != Vector3::one()) F = {F.x / localScale.x, F.y / localScale.y, F.z / localScale.z};

    float r = F.magnitude();
    if (MaxDeformationRadius > 0.0f) r = std::min(r, MaxDeformationRadius);
    if (!(r >= 0.025f) || !std::isfinite(r))
        return;  // too small to dent; no NaN or infinity reaches the vertices

    deformedVerticesIndex.clear();
    const bool scaled = DeformationsScale != Vector3::one();
    // Converted as a vector, the weights of a turned prop can come out negative and would
    // turn a dent outwards; only their size is a weight.
    Vector3 S = Vector3::one();
    if (scaled) {
        S = toLocal.multiplyVector(DeformationsScale);
        S = {std::fabs(S.x), std::fabs(S.y), std::fabs(S.z)};
    }
    const float rf = RandomFactorDeformation;
    const bool limit = LimitDeformationToMeshBounds;
    const Vector3 boxMin = meshCache->MeshBounds.min(), boxMax = meshCache->MeshBounds.max();
    const float maxMov = MaxVertexMov;
    const float maxMov2 = maxMov * maxMov;
    const float maxStep = MaxVertexStep;
    const float maxStep2 = maxStep * maxStep;
    const float r2 = r * r;
    const Vector3* rest = meshCache->Vertices.data();
    engine::Random& random = world().random();

    // First the vertices within the radius, in a branch-free scan that keeps only the dent
    // centre and radius live; then the displacement of those few, in vertex order.
    Vector3* v = deformedVertices.data();
    const size_t n = deformedVertices.size();
    int* hits = dentCandidates.data();
    size_t hitCount = 0;
    const float px = P.x, py = P.y, pz = P.z;
    auto test = [&](size_t i) {
        const float dx = v[i].x - px, dy = v[i].y - py, dz = v[i].z - pz;
        hits[hitCount] = static_cast<int>(i);
        hitCount += dx * dx + dy * dy + dz * dz <= r2 ? 1 : 0;  // NaN distances never count
    };
    // A vertex within r of P now has its rest position within r + restReach of P: the rest
    // pose's grid gives those few, tested exactly as the full scan would, then put in vertex
    // order (the random factor is drawn per vertex in that order). A dent that would touch
    // most of the grid scans every vertex instead.
    const float reach = r + restReach + 1e-4f * (1.0f + std::fabs(px) + std::fabs(py) + std::fabs(pz));
    const bool nearOnly = std::isfinite(reach) &&
                          meshCache->ForEachVertexNear(P - Vector3::one() * reach, P + Vector3::one() * reach,
                                                       meshCache->GridStart.size() / 4,
                                                       [&](int i) { test(static_cast<size_t>(i)); });
    if (nearOnly) {
        std::sort(hits, hits + hitCount);
    } else {
        hitCount = 0;
        for (size_t i = 0; i < n; ++i) test(i);
    }
    FoldGuard* guard = KeepFacesOriented ? foldGuard.get() : nullptr;
    if (guard) beforeDent.clear();
    for (size_t h = 0; h < hitCount; ++h) {
        const size_t i = static_cast<size_t>(hits[h]);
        if (guard) beforeDent.push_back(v[i]);
        const float dx = v[i].x - px, dy = v[i].y - py, dz = v[i].z - pz;
        const float q = dx * dx + dy * dy + dz * dz;

        Vector3 D = F * (1.0f - q / r2);
        if (rf > 0.0f) D = D * (random.value() * rf) + D * (1.0f - rf);
        if (scaled) D = Vector3::scale(D, S);
        if (maxStep > 0.0f) {
            const float sq = D.sqrMagnitude();
            if (sq > maxStep2) D = D * (maxStep / std::sqrt(sq));
        }
        Vector3 p = v[i] + D;
        if (limit && (p.x < boxMin.x || p.x > boxMax.x || p.y < boxMin.y || p.y > boxMax.y ||
                      p.z < boxMin.z || p.z > boxMax.z))
            p = Vector3::max(boxMin, Vector3::min(boxMax, p));
        if (maxMov > 0.0f) {
            const Vector3 off = p - rest[i];
            const float sq = off.sqrMagnitude();
            if (sq > maxMov2) p = rest[i] + off * (maxMov / std::sqrt(sq));
        }
        v[i] = p;
        const float moved = (p - rest[i]).magnitude();
        if (moved > restReach) restReach = moved;
        deformedVerticesIndex.push_back(static_cast<int>(i));
    }
    if (guard) guard->Settle(deformedVertices, deformedVerticesIndex, beforeDent);
    if (!deformedVerticesIndex.empty()) ApplyChangesToMesh();
}

void Crumpler::ApplyChangesToMesh() {
    if (applyingChanges) return;
    if (destroyRequested()) return;  // the object is going away at the end of the frame
    if (!gameObject()->activeInHierarchy()) {
        // No routine runs on an inactive object (e.g. one the stage logic just switched
        // off): update now instead of leaving the request pending for good.
        ImmediateApplyChanges(false);
        return;
    }
    applyingChanges = true;
    applyRoutine = startRoutine(DeferredApplyChanges());
}

engine::Routine Crumpler::DeferredApplyChanges() {
    co_await engine::EndOfFrame{};
    applyingChanges = false;
    applyRoutine = 0;
    ImmediateApplyChanges(false);
}

void Crumpler::ImmediateApplyChanges(bool applyNormals) {
    structuralDamage = -1.0f;
    if (!deformedMesh) return;
    engine::Mesh& mesh = *deformedMesh;
    mesh.markDynamic();
    mesh.editVertices() = deformedVertices;  // same size: copies into the existing storage
    mesh.markModified();
    mesh.recalculateBounds();

    if (engine::MeshCollider* collider = meshCollider.get()) {
        if (DeformMeshCollider) {
            // Set it anew so the physics shape is rebuilt from the dented vertices.
            collider->setSharedMesh(nullptr);
            collider->setSharedMesh(deformedMesh);
        } else if (collider->sharedMesh() == deformedMesh) {
            // The collider must not follow the dents: give it the undeformed shape.
            auto undeformed = std::make_shared<engine::Mesh>(mesh.name() + " (undeformed)");
            undeformed->setVertices(meshCache->Vertices);
            undeformed->setTriangles(meshCache->Triangles);
            undeformed->recalculateBounds();
            collider->setSharedMesh(std::move(undeformed));
        }
    }

    if (RecalculateNormals) {
        if (applyNormals) {
            mesh.editNormals() = deformedNormals;
            mesh.markModified();
        } else {
            RecalcNormalsForDeformedVertices();
        }
    }
    mesh.upload();
}

void Crumpler::RecalcNormalsForDeformedVertices() {
    // The vertices two triangle steps from the dent (the set FindConnectedVertices lists),
    // each once: every step keeps a vertex only the first time it is met, so both lists stay
    // within the vertex count they were reserved for and nothing grows.
    const size_t n = deformedVertices.size();
    if (refreshMark.size() != n) {
        refreshMark.assign(n, 0);
        refreshStamp = 0;
    }
    if (refreshStamp >= UINT32_MAX - 2) {
        std::fill(refreshMark.begin(), refreshMark.end(), 0u);
        refreshStamp = 0;
    }
    const auto& adjacency = meshCache->VertexVerticesIndex.Vertices;
    auto step = [&](const std::vector<int>& from, std::vector<int>& to) {
        const uint32_t stamp = ++refreshStamp;
        to.clear();
        for (int v : from) {
            if (v < 0 || static_cast<size_t>(v) >= adjacency.size()) continue;
            for (int c : adjacency[static_cast<size_t>(v)].Vertices) {
                uint32_t& m = refreshMark[static_cast<size_t>(c)];
                if (m == stamp) continue;
                m = stamp;
                to.push_back(c);
            }
        }
    };
    step(deformedVerticesIndex, refreshScratch);
    step(refreshScratch, refreshVertices);
    // Only the vertices near the dent are recomputed, each as a recomputation of the whole
    // mesh would give it; away from the dent the normals stay as authored.
    meshCache->RecalculateNormalsAt(deformedVertices, refreshVertices, deformedNormals);
    engine::Mesh& mesh = *deformedMesh;
    mesh.editNormals() = deformedNormals;
    mesh.markModified();
}

float Crumpler::StructuralDamage() const {
    if (structuralDamage != -1.0f) return structuralDamage;
    if (!deformedMesh || !meshCache) return 0.0f;
    const size_t n = deformedVertices.size();
    if (n == 0) return structuralDamage = 0.0f;
    double ax = 0.0, ay = 0.0, az = 0.0;
    const Vector3* rest = meshCache->Vertices.data();
    for (size_t i = 0; i < n; ++i) {
        ax += std::fabs(deformedVertices[i].x - rest[i].x);
        ay += std::fabs(deformedVertices[i].y - rest[i].y);
        az += std::fabs(deformedVertices[i].z - rest[i].z);
    }
    const double inv = 1.0 / static_cast<double>(n);
    const Vector3 A{static_cast<float>(ax * inv), static_cast<float>(ay * inv), static_cast<float>(az * inv)};
    structuralDamage = Vector3::scale(A, meshCache->SizeFactor).magnitude();
    return structuralDamage;
}

namespace {

// Sums the damage of the active Crumplers with a mesh filter in an object's subtree
// (inactive objects and their subtrees are passed over). No allocation: this runs at
// the start of every dent.
void sumDamage(const engine::GameObject& o, float& sum, int& count) {
    if (!o.activeSelf()) return;
    for (const auto& c : o.components()) {
        const auto* part = c->as<Crumpler>();
        if (part && part->isActiveAndEnabled() && part->meshFilter) {
            sum += part->StructuralDamage();
            ++count;
        }
    }
    for (const auto& child : o.children()) sumDamage(*child, sum, count);
}

}  // namespace

float Crumpler::AverageStructuralDamage() const {
    float sum = 0.0f;
    int count = 0;
    sumDamage(*gameObject(), sum, count);
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

}  // namespace game
