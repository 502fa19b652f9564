#include "platform/nav/NavMeshSurface.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {

// Appends the geometry of one object's enabled components of the chosen kind.
void appendObjectGeometry(const GameObject& obj, NavGeometrySource source, NavMeshSourceGeometry& out) {
    if (source == NavGeometrySource::Meshes) {
        for (MeshFilter* f : obj.getComponents<MeshFilter>()) {
            if (!f->enabled()) continue;
            if (const auto& mesh = f->renderMesh())
                out.addMesh(mesh->vertices(), mesh->triangles(), obj.transform().localToWorldMatrix());
        }
        return;
    }
    // Both buffers are cleared for each collider, so no triangles are added twice. Colliders
    // deliver world-space points, hence the identity matrix; mesh vertices above are local and
    // need the object's own matrix.
    std::vector<Vector3> verts;
    std::vector<int> tris;
    for (Collider* c : obj.getComponents<Collider>()) {
        // Trigger zones are not solid: agents walk through them.
        if (!c->enabled() || c->isTrigger()) continue;
        verts.clear();
        tris.clear();
        c->appendWorldTriangles(verts, tris);
        out.addMesh(verts, tris, Matrix4x4::identity());
    }
}

// Walks an active subtree. Geometry that moves (objects under a rigid body or a
// navigation agent: props, cars, the agents themselves) is left out of the bake.
void collectTree(const GameObject& obj, const NavMeshSurface& s, bool moving, NavMeshSourceGeometry& out) {
    if (!obj.activeSelf() || obj.destroyRequested()) return;
    // The flag is passed by value and stays set below this object, while siblings are unaffected.
    // A layer mismatch skips this object alone; its children are still visited.
    moving = moving || obj.getComponent<Rigidbody>() || obj.getComponent<NavMeshAgent>();
    if (!moving && s.layers.contains(obj.layer())) appendObjectGeometry(obj, s.useGeometry, out);
    for (const auto& c : obj.children()) collectTree(*c, s, moving, out);
}

// A childrenOnly walk starts at the surface's object and would miss a rigid body or agent above
// it, so the ancestors are checked first.
bool movingAncestors(const GameObject& obj) {
    for (const GameObject* p = obj.parent(); p; p = p->parent())
        if (p->getComponent<Rigidbody>() || p->getComponent<NavMeshAgent>()) return true;
    return false;
}

}  // namespace

void FieldCodec<NavGeometrySource>::read(const FieldValue& j, NavGeometrySource& out, LoadContext& ctx) {
    if (j.isString() && j.asString() == "colliders")
        out = NavGeometrySource::Colliders;
    else if (j.isString() && j.asString() == "meshes")
        out = NavGeometrySource::Meshes;
    else
        ctx.error(std::string("expected \"colliders\" or \"meshes\", got ") +
                  (j.isString() ? j.text() : j.kindText()));
}

void NavMeshSurface::onStart() {
    world().system<NavSystem>().requestBake(*this);
}

NavMeshBuildSettings NavMeshSurface::buildSettings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxSlope = maxSlope;
    s.stepHeight = stepHeight;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    return s;
}

void NavMeshSurface::collectGeometry(NavMeshSourceGeometry& out) const {
    // Replaces what 'out' held. The extra geometry counts even when the surface's object is
    // inactive.
    out = extra_;
    if (!gameObject()->activeInHierarchy()) return;
    if (childrenOnly) {
        collectTree(*gameObject(), *this, movingAncestors(*gameObject()), out);
        return;
    }
    for (const auto& r : world().roots()) collectTree(*r, *this, false, out);
}

bool NavMeshSurface::buildNavMesh() {
    NavMeshSourceGeometry geometry;
    collectGeometry(geometry);
    return world().system<NavSystem>().bake(geometry, buildSettings());
}

}  // namespace engine
