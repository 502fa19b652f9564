#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsAccess.h"
#include "platform/physics/internal/PhysicsInternal.h"

#include <LinearMath/btConvexHullComputer.h>
#include <algorithm>
#include <cmath>

namespace engine {

using physics_detail::PhysicsAccess;
using physics_detail::ShapeBuild;

namespace {

constexpr float kPi = 3.14159265358979f;

Vector3 absV(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float maxComp(const Vector3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
Vector3 closestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // The dot products place p against the corners, then the edges, then the face, and the first
    // match returns. For a=(0,0,0), b=(4,0,0), c=(0,4,0) and p=(1,1,5), no corner or edge test
    // matches.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::dot(ab, ap), d2 = Vector3::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::dot(ab, bp), d4 = Vector3::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // Beyond edge ab, p projects onto the edge. With the triangle above and p=(1,-2,0), d1=4 and
    // d3=-12, so the fraction is 4/16 and the result is (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::dot(ab, cp), d6 = Vector3::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Here the projection of p lies within the face, and va, vb, vc are unnormalised barycentric
    // weights. The p=(1,1,5) example gives 128, 64 and 64, so the result is a + ab/4 + ac/4 =
    // (1,1,0).
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

Vector3 closestOnTriangles(const Vector3& p, const std::vector<Vector3>& v, const std::vector<int>& t) {
    // With no complete triangle, p itself is returned. On equal distances the earlier triangle
    // wins, because the comparison below is strict.
    Vector3 best = p;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 q = closestOnTriangle(p, v[static_cast<size_t>(t[i])], v[static_cast<size_t>(t[i + 1])],
                                      v[static_cast<size_t>(t[i + 2])]);
        float d = (q - p).sqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

// Unit sphere rings: (segments+1) x (rings+1) vertices, outward triangles.
void appendSphere(const Vector3& c, float r, int axis, float halfSegment, int segments, int rings,
                  std::vector<Vector3>& out, std::vector<int>& tris) {
    // The output may already hold vertices, so the indices written below start from its current
    // size.
    const int base = static_cast<int>(out.size());
    for (int i = 0; i <= rings; ++i) {
        float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);  // 0 at the +axis pole
        float along = std::cos(phi), around = std::sin(phi);
        // Splitting the sphere at its middle ring makes a capsule: with 8 rings, rings 0 to 4 move
        // up by halfSegment and 5 to 8 move down, so the band between 4 and 5 stretches into the
        // side. A halfSegment of 0 leaves a plain sphere.
        float shift = (i <= rings / 2) ? halfSegment : -halfSegment;
        // The last column repeats the first position, so quads need no wrap-around index; each
        // ring therefore takes segments + 1 vertices.
        for (int j = 0; j <= segments; ++j) {
            float th = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            float u = around * std::cos(th), w = around * std::sin(th);
            Vector3 p;
            // Axis-aligned frame (a, b, axis) chosen so the triangles below face outwards.
            if (axis == 1)
                p = {w, along, u};
            else if (axis == 0)
                p = {along, u, w};
            else
                p = {u, w, along};
            Vector3 q = p * r;
            q[axis] += shift;
            out.push_back(c + q);
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            // With base 0 and 12 segments, i=1 and j=2 give a=15 and b=28, hence triangles
            // (15,16,28) and (16,29,28). At the poles one triangle of each quad collapses to
            // almost no area.
            int a = base + i * (segments + 1) + j, b = a + segments + 1;
            tris.insert(tris.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
}

// Makes every triangle face away from 'inside' (the (b-a)x(c-a) normal points outwards).
void orientOutwards(const std::vector<Vector3>& v, std::vector<int>& tris, size_t from,
                    const Vector3& inside) {
    for (size_t i = from; i + 2 < tris.size(); i += 3) {
        const Vector3& a = v[static_cast<size_t>(tris[i])];
        const Vector3& b = v[static_cast<size_t>(tris[i + 1])];
        const Vector3& c = v[static_cast<size_t>(tris[i + 2])];
        Vector3 n = Vector3::cross(b - a, c - a);
        // A normal pointing back towards 'inside' is flipped by swapping two corners. This is
        // reliable for convex shapes, where an interior point lies behind every face. Starting at
        // 'from' leaves triangles already in the list alone.
        if (Vector3::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(tris[i + 1], tris[i + 2]);
    }
}

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider() : data_(std::make_unique<physics_detail::ColliderData>()) {
    data_->owner = this;
    data_->id = physics_detail::nextObjectId();
}

Collider::~Collider() {
    // During destruction this virtual call resolves to Collider's own version, since the derived
    // part is already gone.
    onDestroy();
}

void Collider::onActivate() {
    if (gameObject() && gameObject()->world())
        PhysicsAccess::addCollider(gameObject()->world()->system<PhysicsWorld>(), *this);
}

void Collider::onDeactivate() {
    if (data_->registered && gameObject() && gameObject()->world())
        if (auto* pw = gameObject()->world()->findSystem<PhysicsWorld>())
            PhysicsAccess::removeCollider(*pw, *this);
}

void Collider::onDestroy() {
    if (gameObject() && gameObject()->world())
        if (auto* pw = gameObject()->world()->findSystem<PhysicsWorld>())
            PhysicsAccess::forgetCollider(*pw, *this);
}

void Collider::shapeChanged() {
    data_->shapeDirty = true;
    if (data_->registered && gameObject() && gameObject()->world())
        if (auto* pw = gameObject()->world()->findSystem<PhysicsWorld>())
            PhysicsAccess::colliderChanged(*pw, *this);
}

void Collider::setCenter(const Vector3& c) {
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void Collider::setIsTrigger(bool t) {
    if (t == isTrigger_) return;
    isTrigger_ = t;
    shapeChanged();
}

void Collider::setFriction(float f) {
    // Negative friction becomes 0. There is no equality test here or in setBounciness, so setting
    // the same value again still marks the shape dirty.
    friction_ = f < 0.0f ? 0.0f : f;
    shapeChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = mathf::clamp(b, 0.0f, 1.0f);
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = c->as<Rigidbody>())
                if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Vector3 Collider::frameScale() const {
    return absV(transform().lossyScale());
}

Vector3 Collider::frameToWorld(const Vector3& p) const {
    return transform().position() + transform().rotation() * p;
}

Vector3 Collider::closestPoint(const Vector3& worldPoint) const {
    const Vector3 pos = transform().position();
    const Quaternion rot = transform().rotation();
    // Only position and rotation are undone, not scale. Rigid motion preserves distance, so the
    // nearest point found in the frame is also the nearest in the world.
    Vector3 local = rot.inverse() * (worldPoint - pos);
    bool inside = false;
    Vector3 q = closestPointInFrame(local, inside);
    // The input is returned rather than q, because the sphere and capsule versions give a surface
    // point even for a p inside them.
    if (inside) return worldPoint;
    return pos + rot * q;
}

Bounds Collider::bounds() const {
    std::vector<Vector3> pts;
    boundsPointsInFrame(pts);
    // A shape without points, such as a mesh collider with no mesh, gets zero-size bounds at the
    // object's position.
    if (pts.empty()) return Bounds(transform().position(), Vector3::zero());
    Bounds b(frameToWorld(pts[0]), Vector3::zero());
    for (size_t i = 1; i < pts.size(); ++i) b.encapsulate(frameToWorld(pts[i]));
    return b;
}

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::setSize(const Vector3& s) {
    // Sizes are stored as absolute values before comparing, so (-1,2,3) after (1,2,3) counts as no
    // change.
    Vector3 a = absV(s);
    if (a == size_) return;
    size_ = a;
    shapeChanged();
}

Vector3 BoxCollider::scaledHalfExtents() const {
    return Vector3::scale(size_, frameScale()) * 0.5f;
}

Vector3 BoxCollider::closestPointInFrame(const Vector3& p, bool& inside) const {
    // The centre takes the signed scale while the half extents take its absolute value. With scale
    // (-2,1,1), centre x=1 and size x=1, the box lies at x=-2 with a half extent of 1, so
    // mirroring moves it without producing negative dimensions.
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    Vector3 he = scaledHalfExtents();
    Vector3 d = p - c;
    inside = std::fabs(d.x) <= he.x && std::fabs(d.y) <= he.y && std::fabs(d.z) <= he.z;
    return c + Vector3{mathf::clamp(d.x, -he.x, he.x), mathf::clamp(d.y, -he.y, he.y),
                       mathf::clamp(d.z, -he.z, he.z)};
}

void BoxCollider::boundsPointsInFrame(std::vector<Vector3>& out) const {
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    Vector3 he = scaledHalfExtents();
    // The low three bits of i choose the sign on x, y and z; i=5 is (+x,-y,+z). The face table in
    // appendWorldTriangles depends on this numbering.
    for (int i = 0; i < 8; ++i)
        out.push_back(c + Vector3{(i & 1) ? he.x : -he.x, (i & 2) ? he.y : -he.y, (i & 4) ? he.z : -he.z});
}

void BoxCollider::appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const {
    std::vector<Vector3> corners;
    boundsPointsInFrame(corners);
    const int base = static_cast<int>(verts.size());
    for (const auto& p : corners) verts.push_back(frameToWorld(p));
    // Faces by corner bits (x = 1, y = 2, z = 4).
    static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const size_t from = tris.size();
    for (const auto& f : kFaces)
        tris.insert(tris.end(),
                    {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    // The vertices are already in world space, so the reference point must be the world-space box
    // centre.
    orientOutwards(verts, tris, from, frameToWorld(Vector3::scale(center(), transform().lossyScale())));
}

void BoxCollider::buildShape(ShapeBuild& out) const {
    out.kind = ShapeBuild::Box;
    out.halfExtents = scaledHalfExtents();
    out.offset = Vector3::scale(center(), transform().lossyScale());
}

// ---------------------------------------------------------------- SphereCollider

void SphereCollider::setRadius(float r) {
    r = std::fabs(r);
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

float SphereCollider::scaledRadius() const {
    // The largest scale axis keeps the shape a sphere under uneven scale: radius 0.5 with scale
    // (1,2,3) becomes 1.5.
    return radius_ * maxComp(frameScale());
}

Vector3 SphereCollider::closestPointInFrame(const Vector3& p, bool& inside) const {
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    float r = scaledRadius();
    Vector3 d = p - c;
    float m = d.magnitude();
    inside = m <= r;
    // At the centre there is no direction to follow and r / m would divide by almost zero, so the
    // +y surface point stands in for the equally near ones.
    if (m < 1e-9f) return c + Vector3{0, r, 0};
    return c + d * (r / m);
}

void SphereCollider::boundsPointsInFrame(std::vector<Vector3>& out) const {
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    float r = scaledRadius();
    // A sphere's world bounds do not depend on its rotation. Rotating the world-axis offsets back
    // here cancels the rotation in frameToWorld, so the six points land exactly on the world
    // extremes; offsets along the frame axes would give too small a box when the object is turned.
    Quaternion inv = transform().rotation().inverse();
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vector3 w;
            w[a] = s * r;
            out.push_back(c + inv * w);
        }
}

void SphereCollider::appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const {
    std::vector<Vector3> local;
    std::vector<int> t;
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    appendSphere(c, scaledRadius(), 1, 0.0f, 12, 8, local, t);
    // Orientation is settled in the local list, with indices from 0, before the vertices move to
    // world space and the indices gain the caller's base.
    orientOutwards(local, t, 0, c);
    const int base = static_cast<int>(verts.size());
    for (const auto& p : local) verts.push_back(frameToWorld(p));
    for (int i : t) tris.push_back(base + i);
}

void SphereCollider::buildShape(ShapeBuild& out) const {
    out.kind = ShapeBuild::Sphere;
    out.radius = scaledRadius();
    out.offset = Vector3::scale(center(), transform().lossyScale());
}

// ---------------------------------------------------------------- CapsuleCollider

void CapsuleCollider::setRadius(float r) {
    r = std::fabs(r);
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    h = std::fabs(h);
    if (h == height_) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int d) {
    // Clamped to 0..2 because the value is later used directly as a vector component index.
    d = d < 0 ? 0 : (d > 2 ? 2 : d);
    if (d == direction_) return;
    direction_ = d;
    shapeChanged();
}

void CapsuleCollider::scaledDims(float& radius, float& halfSegment) const {
    Vector3 s = frameScale();
    // The radius follows the larger of the two scales across the axis, and the height follows the
    // scale along it.
    float across = 0.0f;
    for (int a = 0; a < 3; ++a)
        if (a != direction_) across = std::max(across, s[a]);
    radius = radius_ * across;
    // Both caps are taken off the height. Height 2 and radius 0.5 along Y with scale (1,3,1) give
    // radius 0.5 and half segment 2.5. With scale (3,1,1) the radius is 1.5 and 1 - 1.5 clamps to
    // 0, leaving a sphere.
    halfSegment = std::max(0.0f, height_ * s[direction_] * 0.5f - radius);
}

Vector3 CapsuleCollider::closestPointInFrame(const Vector3& p, bool& inside) const {
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    float r, h;
    scaledDims(r, h);
    Vector3 axis;
    axis[direction_] = 1.0f;
    // Clamping the projection onto the axis finds the nearest point of the core segment; from
    // there on the test is that of a sphere of radius r around s.
    float t = mathf::clamp(Vector3::dot(p - c, axis), -h, h);
    Vector3 s = c + axis * t;
    Vector3 d = p - s;
    float m = d.magnitude();
    inside = m <= r;
    if (m < 1e-9f) {
        Vector3 side;
        // A point on the segment has no sideways direction, so the next axis in cyclic order is
        // used, which is always perpendicular; Z wraps round to X.
        side[(direction_ + 1) % 3] = r;
        return s + side;
    }
    return s + d * (r / m);
}

void CapsuleCollider::boundsPointsInFrame(std::vector<Vector3>& out) const {
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    float r, h;
    scaledDims(r, h);
    Vector3 axis;
    axis[direction_] = h;
    // Each cap is bounded as a sphere, with its offsets rotated back as in SphereCollider, which
    // gives twelve points in all.
    Quaternion inv = transform().rotation().inverse();
    for (const Vector3& end : {c + axis, c - axis})
        for (int a = 0; a < 3; ++a)
            for (float s : {-1.0f, 1.0f}) {
                Vector3 w;
                w[a] = s * r;
                out.push_back(end + inv * w);
            }
}

void CapsuleCollider::appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const {
    std::vector<Vector3> local;
    std::vector<int> t;
    Vector3 c = Vector3::scale(center(), transform().lossyScale());
    float r, h;
    scaledDims(r, h);
    appendSphere(c, r, direction_, h, 12, 8, local, t);
    orientOutwards(local, t, 0, c);
    const int base = static_cast<int>(verts.size());
    for (const auto& p : local) verts.push_back(frameToWorld(p));
    for (int i : t) tris.push_back(base + i);
}

void CapsuleCollider::buildShape(ShapeBuild& out) const {
    out.kind = ShapeBuild::Capsule;
    scaledDims(out.radius, out.halfSegment);
    out.axis = direction_;
    out.offset = Vector3::scale(center(), transform().lossyScale());
}

// ---------------------------------------------------------------- MeshCollider

struct MeshCollider::Cache {
    // These five fields are the cache key: cache() rebuilds everything when any of them differs
    // from the collider's current state.
    const Mesh* mesh = nullptr;
    uint64_t version = 0;
    Vector3 scale;
    Vector3 center;
    bool convex = false;
    std::vector<Vector3> points;  // mesh vertices in the frame
    std::vector<int> triangles;   // mesh triangles
    // The hull and plane data stay empty unless the collider is convex and its mesh has at least
    // four vertices.
    std::vector<Vector3> hullPoints;
    std::vector<int> hullTriangles;
    // Entry i of both plane lists describes one plane: a point x is on its inner side when
    // dot(normal, x) is at most the offset.
    std::vector<Vector3> planeNormals;
    std::vector<float> planeOffsets;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> m) {
    // Setting the same mesh again still rebuilds: that is how edits to it are picked up.
    mesh_ = std::move(m);
    // Dropping the cache forces a rebuild even when the pointer and version would still match.
    cache_.reset();
    shapeChanged();
}

void MeshCollider::setConvex(bool c) {
    if (c == convex_) return;
    convex_ = c;
    cache_.reset();
    shapeChanged();
}

void MeshCollider::onActivate() {
    // Without a mesh of its own the collider takes the one its object shows.
    if (!mesh_)
        if (auto* mf = getComponent<MeshFilter>())
            if (mf->renderMesh()) {
                // The adopted mesh is kept, so later activations do not ask the MeshFilter again.
                // This happens before Collider::onActivate so that the mesh is in place when the
                // collider is added to the physics world.
                mesh_ = mf->renderMesh();
                cache_.reset();
                shapeChanged();
            }
    Collider::onActivate();
}

const MeshCollider::Cache& MeshCollider::cache() const {
    const Vector3 scale = transform().lossyScale();
    // Scale is part of the key because the points have it baked in, so rescaling the object makes
    // the next call rebuild. The returned reference is valid only until a rebuild or a setter
    // replaces the cache; do not hold it across either.
    if (cache_ && cache_->mesh == mesh_.get() && cache_->version == (mesh_ ? mesh_->version() : 0) &&
        cache_->scale == scale && cache_->center == center() && cache_->convex == convex_)
        return *cache_;
    auto c = std::make_unique<Cache>();
    c->mesh = mesh_.get();
    c->version = mesh_ ? mesh_->version() : 0;
    c->scale = scale;
    c->center = center();
    c->convex = convex_;
    if (mesh_) {
        const Vector3 off = Vector3::scale(center(), scale);
        for (const auto& v : mesh_->vertices()) c->points.push_back(Vector3::scale(v, scale) + off);
        c->triangles = mesh_->triangles();
        // Fewer than four points cannot enclose a volume. The hull then stays empty, and users of
        // the cache fall back to the mesh data.
        if (convex_ && c->points.size() >= 4) {
            btConvexHullComputer hull;
            // Bullet reads the vertices as floats with a stride of sizeof(Vector3), so x, y and z
            // must be consecutive floats. The two zeros ask for no shrinking.
            hull.compute(&c->points[0].x, sizeof(Vector3), static_cast<int>(c->points.size()), 0.0f, 0.0f);
            for (int i = 0; i < hull.vertices.size(); ++i)
                c->hullPoints.push_back(physics_detail::fromBt(hull.vertices[i]));
            for (int f = 0; f < hull.faces.size(); ++f) {
                const btConvexHullComputer::Edge* e0 = &hull.edges[hull.faces[f]];
                std::vector<int> ring;
                const btConvexHullComputer::Edge* e = e0;
                // Walks the edges of a face until it returns to the first one, gathering the
                // corner loop. The limit of 1024 guarantees an end even if the loop never closes.
                do {
                    ring.push_back(e->getSourceVertex());
                    e = e->getNextEdgeOfFace();
                } while (e != e0 && ring.size() < 1024);
                if (ring.size() < 3) continue;
                // Splits the polygon into a fan from its first corner: five corners give (0,1,2),
                // (0,2,3) and (0,3,4).
                for (size_t k = 1; k + 1 < ring.size(); ++k)
                    c->hullTriangles.insert(c->hullTriangles.end(), {ring[0], ring[k], ring[k + 1]});
            }
            // The average of the hull vertices lies within the convex hull, which makes it a valid
            // reference for orienting the faces. The planes must be derived after that step, as
            // their normals follow the triangle winding.
            Vector3 mid;
            for (const auto& p : c->hullPoints) mid += p;
            if (!c->hullPoints.empty()) mid /= static_cast<float>(c->hullPoints.size());
            orientOutwards(c->hullPoints, c->hullTriangles, 0, mid);
            for (size_t i = 0; i + 2 < c->hullTriangles.size(); i += 3) {
                const Vector3& a = c->hullPoints[static_cast<size_t>(c->hullTriangles[i])];
                const Vector3& b = c->hullPoints[static_cast<size_t>(c->hullTriangles[i + 1])];
                const Vector3& d = c->hullPoints[static_cast<size_t>(c->hullTriangles[i + 2])];
                Vector3 n = Vector3::cross(b - a, d - a).normalized();
                // A triangle with a zero normal defines no plane, and keeping it would add a
                // meaningless inside test.
                if (n == Vector3::zero()) continue;
                c->planeNormals.push_back(n);
                c->planeOffsets.push_back(Vector3::dot(n, a));
            }
        }
    }
    cache_ = std::move(c);
    return *cache_;
}

Vector3 MeshCollider::closestPointInFrame(const Vector3& p, bool& inside) const {
    const Cache& c = cache();
    inside = false;
    if (c.convex && !c.hullTriangles.empty()) {
        bool in = !c.planeNormals.empty();
        // The point is inside only if it is behind every plane, with 1e-5 of slack for rounding on
        // the surface; the first failing plane ends the loop.
        for (size_t i = 0; i < c.planeNormals.size() && in; ++i)
            if (Vector3::dot(c.planeNormals[i], p) - c.planeOffsets[i] > 1e-5f) in = false;
        inside = in;
        return in ? p : closestOnTriangles(p, c.hullPoints, c.hullTriangles);
    }
    // An open or concave triangle mesh has no inside test, so 'inside' stays false. With no
    // triangles p is returned unchanged.
    if (c.triangles.empty()) return p;
    return closestOnTriangles(p, c.points, c.triangles);
}

void MeshCollider::boundsPointsInFrame(std::vector<Vector3>& out) const {
    const Cache& c = cache();
    // Mesh vertices serve convex colliders too, since the hull reaches no further than they do.
    out.insert(out.end(), c.points.begin(), c.points.end());
}

void MeshCollider::appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const {
    const Cache& c = cache();
    const int base = static_cast<int>(verts.size());
    for (const auto& p : c.points) verts.push_back(frameToWorld(p));
    for (int i : c.triangles) tris.push_back(base + i);
}

void MeshCollider::buildShape(ShapeBuild& out) const {
    const Cache& c = cache();
    if (c.points.empty()) {
        // Without vertices the kind is None and the other outputs are left untouched.
        out.kind = ShapeBuild::None;
        return;
    }
    if (convex_) {
        out.kind = ShapeBuild::ConvexHull;
        // When no hull could be computed, the raw mesh vertices are passed on instead.
        out.points = c.hullPoints.empty() ? c.points : c.hullPoints;
    } else {
        out.kind = ShapeBuild::TriangleMesh;
        out.points = c.points;
        out.triangles = c.triangles;
    }
}

}  // namespace engine
