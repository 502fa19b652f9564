#include "game/world/MeshDeformer.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace game {

using engine::Vector3;

namespace {
constexpr const char* kName = "MeshDeformer";
}

void MeshDeformer::onStart() {
    rb = getComponentInParent<engine::Rigidbody>();
}

void MeshDeformer::onActivate() {
    // Slots follow the indexes of 'meshes'. An entry without a mesh keeps an empty slot, and the
    // later size checks rely on that.
    meshesBase.assign(meshes.size(), {});
    for (size_t i = 0; i < meshes.size(); ++i) {
        engine::Mesh* m = meshes[i] ? meshes[i]->mesh() : nullptr;  // the object's own copy
        if (!m) {
            engine::log::configFault(gameObject()->path(), kName, "a meshes entry has no mesh");
            continue;
        }
        meshesBase[i] = m->vertices();
        m->markDynamic();
    }
}

void MeshDeformer::onDeactivate() {
    for (size_t i = 0; i < meshes.size() && i < meshesBase.size(); ++i) {
        engine::Mesh* m = meshes[i] ? meshes[i]->mesh() : nullptr;
        // Rest data is written back only while the vertex count still matches the recorded one.
        if (!m || meshesBase[i].size() != m->vertices().size()) continue;
        m->setVertices(meshesBase[i]);
        // Normals and bounds still describe the dented shape at this point, so both are derived
        // again from the restored vertices.
        m->recalculateNormals();
        m->recalculateBounds();
    }
}

void MeshDeformer::onContactBegin(const engine::Collision& c) {
    if (meshes.empty() || colliders.empty()) return;
    if (!rb) {
        engine::log::configFault(gameObject()->path(), kName, "no Rigidbody on the car or above it");
        return;
    }
    Vector3 pointSum, velocitySum;
    int counted = 0;
    for (const auto& cp : c.contacts) {
        Vector3 v = rb->getPointVelocity(cp.point);
        // A contact counts when the car's own point moves against the normal at more than 0.6, or
        // when the relative speed exceeds the square root of 3, about 1.73.
        if (Vector3::dot(v, cp.normal) < -0.6f || c.relativeVelocity.sqrMagnitude() > 3.0f) {
            pointSum += cp.point;
            velocitySum += c.relativeVelocity;
            ++counted;
        }
    }
    if (counted == 0) return;
    // One event adds one impact however many contacts it has, so an event with eight points weighs
    // the same as one with a single point.
    impactSum += 1;
    impactSumPosition += transform().inverseTransformPoint(pointSum / static_cast<float>(counted));
    impactSumVelocity += transform().inverseTransformDirection(velocitySum / static_cast<float>(counted));
}

void MeshDeformer::onPhysicsStep() {
    // With no impact gathered there is nothing to average, and the return also keeps the divisions
    // below away from zero.
    if (meshes.empty() || colliders.empty() || impactSum < 1) return;
    impactSumPosition /= static_cast<float>(impactSum);
    impactSumVelocity /= static_cast<float>(impactSum);
    Vector3 w;
    // The limit is on the squared speed, so averages up to about 1.22 leave no dent, though the
    // sums are still cleared below. Above it, a speed of 10 becomes a push of 0.2.
    if (impactSumVelocity.sqrMagnitude() > 1.5f)
        w = transform().transformDirection(impactSumVelocity) * 0.02f;
    if (w != Vector3::zero()) {
        // The averaged point goes back to world space because each mesh converts it with its own
        // transform.
        Vector3 q = transform().transformPoint(impactSumPosition);
        for (size_t i = 0; i < meshes.size(); ++i) {
            engine::Mesh* m = meshes[i] ? meshes[i]->mesh() : nullptr;
            if (!m || i >= meshesBase.size() || meshesBase[i].size() != m->vertices().size()) continue;
            DeformMesh(*m, meshesBase[i], meshes[i]->transform(), q, w);
        }
    }
    impactSum = 0;
    impactSumPosition = Vector3::zero();
    impactSumVelocity = Vector3::zero();
    // The step's time shifted by up to 0.08 either way, set even when the impact was too slow to
    // dent.
    impactCD = static_cast<float>(world().time().time()) + world().random().range(-0.08f, 0.08f);
}

float MeshDeformer::DeformMesh(engine::Mesh& mesh, const std::vector<Vector3>& restVertices,
                               const engine::Transform& meshTransform, const Vector3& worldPoint,
                               const Vector3& worldVelocity) {
    std::vector<Vector3>& verts = mesh.editVertices();
    // The vertices are in the mesh's local space, so the hit point and the push are brought there
    // once, before the loop.
    Vector3 p = meshTransform.inverseTransformPoint(worldPoint);
    Vector3 l = meshTransform.inverseTransformDirection(worldVelocity);
    float speed = rb ? rb->velocity().magnitude() : 0.0f;
    // Faster cars dent deeper: with dmgImpact 1, a body speed of 10 gives a gain of 3. Without a
    // rigid body the speed counts as 0.
    float gain = dmgImpact * (1.0f + 0.2f * speed);
    float maxSq = maxDistortion * maxDistortion;
    float total = 0.0f;
    int count = 0;
    for (size_t j = 0; j < verts.size(); ++j) {
        Vector3& v = verts[j];
        float q = (p - v).sqrMagnitude();
        if (!(q < deformationArea)) continue;  // the squared distance against the area itself
        float d = std::sqrt(q);
        // The push fades linearly with distance. With an area of 0.5 it is full at the hit point,
        // half at distance 0.5, and about 0.29 at the edge of the reach, about 0.71.
        float k = (2.0f * deformationArea - d) / (2.0f * deformationArea);
        Vector3 disp = l * k * gain;
        v += disp;
        Vector3 fromRest = v - restVertices[j];
        // The limit is measured from the rest shape, not from the last dent, so repeated hits
        // cannot add up past maxDistortion: an offset of 0.5 is pulled back to 0.3 in the same
        // direction.
        if (fromRest.sqrMagnitude() > maxSq) v = restVertices[j] + fromRest.normalized() * maxDistortion;
        // Adds the push as computed, before the limit above shortened it.
        total += disp.magnitude();
        ++count;
    }
    mesh.markModified();
    mesh.recalculateNormals();
    mesh.recalculateBounds();
    return count ? total / static_cast<float>(count) : 0.0f;
}

void CarBodyRelay::onContactBegin(const engine::Collision& c) {
    // The root's own MeshDeformer (if any) gets the contact from the engine already.
    // Walked in place (a list of them would be built on every hit).
    auto walk = [&](auto& self, engine::GameObject& o) -> void {
        if (!o.activeSelf()) return;
        for (size_t i = 0; i < o.components().size(); ++i)
            if (auto* d = o.components()[i]->as<MeshDeformer>())
                if (&o != gameObject() && d->isActiveAndEnabled()) d->onContactBegin(c);
        for (size_t i = 0; i < o.children().size(); ++i) self(self, *o.children()[i]);
    };
    walk(walk, *gameObject());
}

}  // namespace game
