#include "game/world/CrushedShape.h"

#include "game/world/Crumpler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

void CrushedShape::onCreate() {
    crumpler = getComponent<Crumpler>();
    box = getComponent<engine::BoxCollider>();
    baseScale = transform().localScale();
    if (!crumpler) engine::log::configFault(gameObject()->path(), "CrushedShape", "no Crumpler on the prop");
}

void CrushedShape::Crush(int stage) {
    if (stage < 1 || stage > static_cast<int>(stageHeights.size())) {
        engine::log::configFault(gameObject()->path(), "CrushedShape",
                                 "no height for stage " + std::to_string(stage));
        return;
    }
    const float h = std::clamp(stageHeights[static_cast<size_t>(stage) - 1], 0.05f, 1.0f);
    // Stages only ever lower the prop.
    if (h >= targetHeight) return;
    startHeight = baseScale.y != 0.0f ? transform().localScale().y / baseScale.y : 1.0f;
    targetHeight = h;
    settleElapsed = 0.0f;
    settling = true;
}

void CrushedShape::onFrame() {
    if (!settling) return;
    settleElapsed += world().time().deltaTime();
    const float k = settleTime > 0.0f ? engine::mathf::clamp01(settleElapsed / settleTime) : 1.0f;
    // Ease out: fast at first, like a roof giving way, then settling.
    const float e = 1.0f - (1.0f - k) * (1.0f - k);
    const float h = startHeight + (targetHeight - startHeight) * e;
    Vector3 s = transform().localScale();
    s.y = baseScale.y * h;
    transform().setLocalScale(s);
    if (k >= 1.0f) settling = false;
}

void CrushedShape::onLateFrame() {
    Crumpler* c = crumpler.get();
    if (!c || !box || !c->DeformedMesh()) return;
    const uint64_t version = c->DeformedMesh()->version();
    if (version == fittedVersion) return;
    if (fittedVersion == 0) {
        // The intact prop keeps the box it was built with; only dents refit it.
        fittedVersion = version;
        return;
    }
    FitCollider();
}

void CrushedShape::FitCollider() {
    Crumpler* c = crumpler.get();
    engine::BoxCollider* b = box.get();
    if (!c || !b || !c->DeformedMesh()) return;
    const engine::Mesh& mesh = *c->DeformedMesh();
    fittedVersion = mesh.version();
    const std::vector<Vector3>& v = mesh.vertices();
    if (v.empty()) return;
    // The box stands where the mesh stands: both live in this object's local space.
    if (c->DeformedMeshFilter() && c->DeformedMeshFilter()->gameObject() != gameObject()) return;
    const size_t n = v.size();
    const size_t cut =
        std::min(n / 2, static_cast<size_t>(std::floor(std::clamp(strayShare, 0.0f, 0.45f) * n)));
    scratch.resize(n);
    float lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis) {
        for (size_t i = 0; i < n; ++i) scratch[i] = axis == 0 ? v[i].x : (axis == 1 ? v[i].y : v[i].z);
        std::nth_element(scratch.begin(), scratch.begin() + static_cast<long>(cut), scratch.end());
        lo[axis] = scratch[cut];
        std::nth_element(scratch.begin(), scratch.begin() + static_cast<long>(n - 1 - cut), scratch.end());
        hi[axis] = scratch[n - 1 - cut];
    }
    // Within the box as it stands (a fit never grows it, so it stays inside the box the prop
    // was built with); its floor stays on the ground; each side keeps a few centimetres.
    const Vector3 curMin = b->center() - b->size() * 0.5f, curMax = b->center() + b->size() * 0.5f;
    const float minSize = 0.05f;
    Vector3 mn, mx;
    for (int axis = 0; axis < 3; ++axis) {
        const float a0 = curMin[axis], a1 = curMax[axis];
        float l = axis == 1 ? a0 : std::clamp(lo[axis], a0, a1);
        float h = std::clamp(hi[axis], a0, a1);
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
