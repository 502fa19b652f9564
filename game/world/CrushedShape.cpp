#include "game/world/CrushedShape.h"

#include "game/world/Crumpler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/IntCast.h"
#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

using engine::Vector3;

void CrushedShape::onCreate() {
    crumpler = getComponent<Crumpler>();
    box = getComponent<engine::BoxCollider>();
    if (!crumpler) engine::log::configFault(gameObject()->path(), "CrushedShape", "no Crumpler on the prop");
    body = Body();
    baseScale = body->transform().localScale();
}

engine::GameObject* CrushedShape::Body() const {
    if (body) return body.get();
    const Crumpler* c = crumpler.get();
    if (c && c->meshFilter) return c->meshFilter->gameObject();
    return gameObject();
}

void CrushedShape::Crush(int stage) {
    if (stage < 1 || stage > static_cast<int>(stageHeights.size())) {
        engine::log::configFault(gameObject()->path(), "CrushedShape",
                                 "no height for stage " + std::to_string(stage));
        return;
    }
    const float h = std::clamp(stageHeights[static_cast<size_t>(stage) - 1], 0.05f, 1.0f);
    if (h >= targetHeight) return;  // stages only ever lower the prop
    startHeight = baseScale.y != 0.0f ? Body()->transform().localScale().y / baseScale.y : 1.0f;
    targetHeight = h;
    settleElapsed = 0.0f;
    settling = true;
}

void CrushedShape::onFrame() {
    if (const Crumpler* c = crumpler.get(); c && c->Index() > stageSeen) {
        stageSeen = c->Index();
        Crush(std::min(stageSeen, static_cast<int>(stageHeights.size())));
    }
    if (!settling) return;
    settleElapsed += world().time().deltaTime();
    const float k = settleTime > 0.0f ? engine::mathf::clamp01(settleElapsed / settleTime) : 1.0f;
    // Ease out: fast at first, like a roof giving way, then settling.
    const float e = 1.0f - (1.0f - k) * (1.0f - k);
    engine::Transform& t = Body()->transform();
    Vector3 s = t.localScale();
    s.y = baseScale.y * (startHeight + (targetHeight - startHeight) * e);
    t.setLocalScale(s);
    if (k >= 1.0f) settling = false;
    needsFit = true;
}

void CrushedShape::onLateFrame() {
    Crumpler* c = crumpler.get();
    if (!c || !box || !c->DeformedMesh()) return;
    const uint64_t version = c->DeformedMesh()->version();
    if (fittedVersion == 0) {
        // The intact prop keeps the box it was built with; dents and sinking refit it.
        fittedVersion = version;
        if (!needsFit) return;
    }
    if (version == fittedVersion && !needsFit) return;
    if (version != fittedVersion) {
        // The Crumpler refreshes the normals around the last dent of a frame only; with
        // several wheels grinding at once the others would keep the shading of the intact
        // body. The whole body's normals follow the dents instead.
        engine::Mesh& mesh = *c->DeformedMesh();
        mesh.recalculateNormals();
    }
    FitCollider();
}

void CrushedShape::FitCollider() {
    Crumpler* c = crumpler.get();
    engine::BoxCollider* b = box.get();
    if (!c || !b || !c->DeformedMesh()) return;
    const engine::Mesh& mesh = *c->DeformedMesh();
    fittedVersion = mesh.version();
    needsFit = false;
    const std::vector<Vector3>& v = mesh.vertices();
    if (v.empty()) return;
    // The bulk of the vertices per axis, in the mesh's own space.
    const size_t n = v.size();
    const size_t cut = std::min(
        n / 2, engine::mathf::clampCast<size_t>(std::floor(std::clamp(strayShare, 0.0f, 0.45f) * n)));
    scratch.resize(n);
    Vector3 lo, hi;
    for (int axis = 0; axis < 3; ++axis) {
        for (size_t i = 0; i < n; ++i) scratch[i] = v[i][axis];
        std::nth_element(scratch.begin(), scratch.begin() + static_cast<long>(cut), scratch.end());
        lo[axis] = scratch[cut];
        std::nth_element(scratch.begin(), scratch.begin() + static_cast<long>(n - 1 - cut), scratch.end());
        hi[axis] = scratch[n - 1 - cut];
    }
    // Into this object's space, where the box lives (the body may be a sunk child).
    const engine::Matrix4x4 toHere =
        transform().worldToLocalMatrix() * c->DeformedMeshFilter()->transform().localToWorldMatrix();
    Vector3 fitMin{1e30f, 1e30f, 1e30f}, fitMax{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p = toHere.multiplyPoint3x4(
            {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
        fitMin = Vector3::min(fitMin, p);
        fitMax = Vector3::max(fitMax, p);
    }
    // Within the box as it stands (a fit never grows it, so it stays inside the box the prop
    // was built with); its floor stays on the ground; each side keeps a few centimetres.
    const Vector3 curMin = b->center() - b->size() * 0.5f, curMax = b->center() + b->size() * 0.5f;
    const float minSize = 0.05f;
    Vector3 mn, mx;
    for (int axis = 0; axis < 3; ++axis) {
        const float a0 = curMin[axis], a1 = curMax[axis];
        float l = axis == 1 ? a0 : std::clamp(fitMin[axis], a0, a1);
        float h = std::clamp(fitMax[axis], a0, a1);
        if (h - l < minSize) {
            // Everything left of the prop lies beyond one side: keep a thin slab on that side.
            const float mid = std::clamp((l + h) * 0.5f, a0 + minSize * 0.5f, a1 - minSize * 0.5f);
            l = std::max(a0, mid - minSize * 0.5f);
            h = std::min(a1, l + minSize);
        }
        mn[axis] = l;
        mx[axis] = h;
    }
    b->setCenter((mn + mx) * 0.5f);
    b->setSize(mx - mn);
}

}  // namespace game
