// Colliders: the shapes of rigid bodies, static scenery and trigger zones.
//
// - A collider belongs to the nearest Rigidbody on its object or an ancestor; without
//   one it is static. Solid colliders of a body form its compound shape.
// - A trigger (isTrigger) never pushes anything; it reports zone enter / stay / exit
//   for every collider pair where at least one side belongs to a rigid body. A trigger
//   on a body's object or descendant moves with the body and belongs to it for events.
// - Disabling the component (or deactivating / destroying its object) takes it out of
//   the simulation at once and delivers zone exits and contact ends for its pairs.
// - Shapes follow the object's world scale (lossy scale; skew is ignored).
// - Filtering: a pair collides when layers::collides(layer a, layer b) holds for the two
//   colliders' objects' layers (also for the children of a compound body).
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <memory>
#include <vector>

namespace engine {

class Mesh;
class Rigidbody;

namespace physics_detail {
struct ColliderData;
struct PhysicsAccess;
struct ShapeBuild;
}  // namespace physics_detail

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // Shape centre in the object's local space (scaled with the object).
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool t);
    // Surface friction coefficient (combined with the other side by multiplication's square root).
    float friction() const { return friction_; }
    void setFriction(float f);
    // Restitution 0..1.
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The rigid body this collider belongs to (nearest active one on the object or above), or null.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider closest to a world point; the point itself when it is inside.
    // Exact for boxes, spheres, capsules and convex meshes; for triangle meshes the closest
    // point on the surface.
    Vector3 closestPoint(const Vector3& worldPoint) const;
    // World-space axis-aligned bounds.
    Bounds bounds() const;
    // Appends this collider's surface as world-space triangles (navigation baking).
    virtual void appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const = 0;

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

  protected:
    // Module internals, reached through physics_detail::PhysicsAccess: fills the shape
    // description in the collider's own frame (object position and rotation, scale applied
    // to the dimensions).
    virtual void buildShape(physics_detail::ShapeBuild& out) const = 0;
    // Closest point in the collider frame (see buildShape); sets inside when p is inside.
    virtual Vector3 closestPointInFrame(const Vector3& p, bool& inside) const = 0;
    // Local-space (unscaled object space) vertices spanning the shape, for bounds.
    virtual void boundsPointsInFrame(std::vector<Vector3>& out) const = 0;
    // The collider's shape changed: rebuild it before the next step or query.
    void shapeChanged();
    // Scale of the collider frame (the object's lossy scale, absolute values).
    Vector3 frameScale() const;
    // Transforms a point of the collider frame to world space.
    Vector3 frameToWorld(const Vector3& p) const;

  private:
    friend struct physics_detail::PhysicsAccess;
    physics_detail::ColliderData* data() const { return data_.get(); }
    Vector3 center_;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    std::unique_ptr<physics_detail::ColliderData> data_;
};

class BoxCollider : public Collider {
  public:
    // Full size along the object's local axes (scaled with the object).
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);
    void appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const override;
    // Half sizes in the collider frame (scale applied).
    Vector3 scaledHalfExtents() const;

  protected:
    void buildShape(physics_detail::ShapeBuild& out) const override;
    Vector3 closestPointInFrame(const Vector3& p, bool& inside) const override;
    void boundsPointsInFrame(std::vector<Vector3>& out) const override;

  private:
    Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r);
    void appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const override;
    // Radius in world units (the largest axis of the scale).
    float scaledRadius() const;

  protected:
    void buildShape(physics_detail::ShapeBuild& out) const override;
    Vector3 closestPointInFrame(const Vector3& p, bool& inside) const override;
    void boundsPointsInFrame(std::vector<Vector3>& out) const override;

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  public:
    enum Direction { X = 0, Y = 1, Z = 2 };
    float radius() const { return radius_; }
    void setRadius(float r);
    // Total height including both caps (at least twice the radius).
    float height() const { return height_; }
    void setHeight(float h);
    // Local axis of the capsule: 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void setDirection(int d);
    void appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const override;
    // Scaled radius and half distance between the cap centres.
    void scaledDims(float& radius, float& halfSegment) const;

  protected:
    void buildShape(physics_detail::ShapeBuild& out) const override;
    Vector3 closestPointInFrame(const Vector3& p, bool& inside) const override;
    void boundsPointsInFrame(std::vector<Vector3>& out) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = Y;
};

// A collider made from a mesh: a convex hull (convex, required for rigid bodies) or a
// triangle mesh (static scenery). Setting a mesh (even the same one again) rebuilds the
// shape; edits made to the mesh are picked up only then. Without a mesh of its own, the
// collider takes its object's MeshFilter mesh when it becomes active. Scene field
// "sharedMesh" takes the mesh descriptions of platform/mesh/MeshCodec.h.
class MeshCollider : public Collider {
  public:
    MeshCollider();
    ~MeshCollider() override;
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> m);
    bool convex() const { return convex_; }
    void setConvex(bool c);
    void onActivate() override;
    void appendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const override;

  protected:
    void buildShape(physics_detail::ShapeBuild& out) const override;
    Vector3 closestPointInFrame(const Vector3& p, bool& inside) const override;
    void boundsPointsInFrame(std::vector<Vector3>& out) const override;

  private:
    // Vertices of the mesh in the collider frame (scale applied), and the convex hull
    // (triangles of hull vertices, outward planes) when convex. Rebuilt on demand.
    struct Cache;
    const Cache& cache() const;
    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
    mutable std::unique_ptr<Cache> cache_;
};

}  // namespace engine
