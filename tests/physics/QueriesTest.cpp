// Ray casts, sphere overlaps and closest points; collider geometry for navigation.
#include "platform/mesh/Mesh.h"
#include "tests/physics/PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

// Builds a cube from -half to +half. Bits 0, 1 and 2 of the vertex index pick the sign of x, y and
// z, so vertex 5 (binary 101) is (+half, -half, +half).
std::shared_ptr<Mesh> cubeMesh(float half) {
    auto m = std::make_shared<Mesh>("cube");
    std::vector<Vector3> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
    m->setVertices(v);
    // Two triangles per face, wound so that the cross product of the first two edges points
    // outwards. For 0, 2, 1 the edges run along +Y and +X, which gives -Z, the outside of the face
    // at z = -half.
    m->setTriangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    return m;
}

// Layer names live outside the world and outlast a test, so they are reset afterwards to keep them
// from leaking into the next one.
class QueryTest : public PhysicsTest {
  protected:
    void SetUp() override {
        layers::setName(8, "Ground");
        layers::setName(9, "Props");
    }
    void TearDown() override { layers::resetToDefaults(); }
};

TEST_F(QueryTest, RaycastHitsFirstColliderOnTheMask) {
    GameObject* nearBox = box("Near", {0, 0, 5}, {1, 1, 1});
    nearBox->setLayer(9);
    GameObject* farBox = box("Far", {0, 0, 10}, {2, 2, 2}, 1.0f);
    // The body makes the far box dynamic, so the ray that reaches it can also check that a hit
    // reports its Rigidbody.
    farBox->getComponent<Rigidbody>()->setUseGravity(false);
    farBox->setLayer(8);
    GameObject* zone = box("Zone", {0, 0, 2}, {1, 1, 1});
    zone->getComponent<BoxCollider>()->setIsTrigger(true);

    // No step has run yet, so queries must see objects as soon as they are created. The zone's
    // near face at z = 1.5 comes first on the ray, but triggers are skipped by default; the hit is
    // the near box at 5 - 0.5 = 4.5.
    auto all = physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->collider->gameObject(), nearBox);
    EXPECT_NEAR(all->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(all->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(all->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(all->rigidbody(), nullptr);

    // The direction has length 2, yet the distance must come out as 9 (10 - 1) and not 4.5: it is
    // measured in world units, not in multiples of the direction.
    auto ground = physics().raycast({0, 0, 0}, {0, 0, 2}, 100.0f, LayerMask::of(8));
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->collider->gameObject(), farBox);
    EXPECT_NEAR(ground->distance, 9.0f, 1e-3f);
    EXPECT_EQ(ground->rigidbody(), farBox->getComponent<Rigidbody>());

    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 4.0f));  // too short
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::none()));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, -1}));
    // The last argument lets triggers count, so the zone in front of both boxes now wins.
    auto withTriggers = physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::all(), true);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->collider->gameObject(), zone);
}

// Layers are tested per child collider, not per body. The ray has to pass through the front child
// on layer 9 and go on to the back child of the same body, whose near face is at 7 - 0.5 = 6.5.
TEST_F(QueryTest, RaycastSkipsMaskedChildrenOfACompoundBody) {
    GameObject* body = object("Body", {0, 0, 5});
    body->addComponent<Rigidbody>()->setUseGravity(false);
    GameObject* front = box("Front", {0, 0, 5}, {1, 1, 1}, 0.0f, body);
    front->setLayer(9);
    GameObject* back = box("Back", {0, 0, 7}, {1, 1, 1}, 0.0f, body);
    back->setLayer(8);
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::of(8));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject(), back);
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
    auto first = physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->collider->gameObject(), front);
}

// A level's ground is one long box; a ray from anywhere over it finds its top face, and the
// same holds for a long turned box and for a box in a compound body.
TEST_F(QueryTest, RaycastFindsTheFaceOfALongBoxFromEveryPointOverIt) {
    GameObject* ground = box("Ground", {0, -0.5f, 252}, {30, 1, 564});
    ground->setLayer(8);
    GameObject* beam = box("Beam", {0, 3, -60}, {2, 2, 200});
    beam->transform().setRotation(Quaternion::euler(0, 30, 0));
    GameObject* body = object("Body", {60, 0, 0});
    body->addComponent<Rigidbody>()->setUseGravity(false);
    box("Slab", {60, -0.5f, 0}, {40, 1, 300}, 0.0f, body);
    box("Lump", {60, 2, 0}, {1, 1, 1}, 0.0f, body);  // a second child: the body is a compound

    int misses = 0, checked = 0;
    for (float x = -14.9f; x < 15.0f; x += 0.37f)
        for (float z = -29.5f; z < 533.0f; z += 0.53f) {
            ++checked;
            const float y = 0.6f + 0.01f * static_cast<float>(checked % 4);
            auto hit = physics().raycast({x, y, z}, {0, -1, 0}, 8.0f, LayerMask::of(8));
            if (!hit || std::fabs(hit->distance - y) > 1e-3f || hit->collider->gameObject() != ground) {
                if (++misses < 5)
                    ADD_FAILURE() << "ground missed from (" << x << ", " << y << ", " << z << ")"
                                  << (hit ? " at " + std::to_string(hit->distance) : std::string());
            }
        }
    EXPECT_EQ(misses, 0) << "of " << checked;

    // Along the turned beam's axis, from its side: the hit lies on its side face.
    const Vector3 along = beam->transform().forward(), side = beam->transform().right();
    for (float s = -95.0f; s <= 95.0f; s += 1.7f) {
        const Vector3 from = Vector3(0, 3, -60) + along * s + side * 3.0f;
        auto hit = physics().raycast(from, side * -1.0f, 5.0f);
        ASSERT_TRUE(hit) << "beam missed at " << s;
        EXPECT_NEAR(hit->distance, 2.0f, 1e-3f) << s;
        EXPECT_NEAR(Vector3::dot(hit->normal, side), 1.0f, 1e-3f) << s;
    }

    for (float z = -140.0f; z <= 140.0f; z += 3.1f) {
        auto hit = physics().raycast({70, 0.7f, z}, {0, -1, 0}, 8.0f);
        ASSERT_TRUE(hit) << "slab missed at " << z;
        EXPECT_NEAR(hit->distance, 0.7f, 1e-3f) << z;
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f) << z;
    }
    // A ray that starts inside a box does not find that box.
    EXPECT_FALSE(physics().raycast({0, -0.5f, 10}, {0, -1, 0}, 8.0f, LayerMask::of(8)));
}

TEST_F(QueryTest, OverlapSphereFindsTouchingCollidersOnTheMask) {
    GameObject* a = box("A", {1.2f, 0, 0}, {1, 1, 1});  // face at 0.7
    a->setLayer(9);
    GameObject* b = ball("B", {0, 0, 1.4f}, 0.5f);  // surface at 0.9
    b->setLayer(8);
    box("FarAway", {5, 0, 0}, {1, 1, 1});
    // Spans x from -1.5 to -0.5, so it is the nearest of all to the origin, at 0.5.
    GameObject* zone = box("Zone", {-1, 0, 0}, {1, 1, 1});
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    auto found = physics().overlapSphere({0, 0, 0}, 1.0f);
    EXPECT_EQ(found.size(), 2u);
    auto props = physics().overlapSphere({0, 0, 0}, 1.0f, LayerMask::of(9));
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0]->gameObject(), a);
    // A radius of 0.6 falls short of A at 0.7 and B at 0.9. It does reach the zone at 0.5, so an
    // empty result also shows that triggers are left out by default.
    EXPECT_TRUE(physics().overlapSphere({0, 0, 0}, 0.6f).empty());
    EXPECT_EQ(physics().overlapSphere({0, 0, 0}, 1.0f, LayerMask::all(), true).size(), 3u);
}

TEST_F(QueryTest, ClosestPointOnPrimitives) {
    GameObject* b = box("Box", {1, 2, 3}, {2, 2, 4});
    // The turn swaps the box's horizontal extents. In the world it covers x from -1 to 3, y from 1
    // to 3 and z from 2 to 4, and the expected points below follow from those limits.
    b->transform().setRotation(Quaternion::euler(0, 90, 0));  // local +Z now points along world +X
    auto* bc = b->getComponent<BoxCollider>();
    GameObject* s = ball("Ball", {-5, 0, 0}, 1.0f);
    // Scale 2 on radius 1 gives a world radius of 2, so the point (-5, 0, 6) maps to z = 2.
    s->transform().setLocalScale({2, 2, 2});
    GameObject* c = object("Capsule", {0, 0, -5});
    auto* cap = c->addComponent<CapsuleCollider>();
    cap->setRadius(0.5f);
    // The height includes both caps: the ends are at x = ±1.5 and the cylinder part between the
    // caps runs from -1 to 1.
    cap->setHeight(3.0f);
    cap->setDirection(CapsuleCollider::X);

    struct Case {
        Collider* collider;
        Vector3 point;
        Vector3 expected;
    };
    const Case cases[] = {
        {bc, {1.5f, 2.5f, 3.2f}, {1.5f, 2.5f, 3.2f}},                       // inside: the point itself
        {bc, {10, 2, 3}, {3, 2, 3}},                                        // beyond the long (local Z) face
        {bc, {1, 10, 10}, {1, 3, 4}},                                       // off an edge
        {s->getComponent<SphereCollider>(), {-5, 1.5f, 0}, {-5, 1.5f, 0}},  // inside the scaled ball
        {s->getComponent<SphereCollider>(), {-5, 0, 6}, {-5, 0, 2}},
        {cap, {0.5f, 0.1f, -5}, {0.5f, 0.1f, -5}},
        {cap, {0.3f, 4, -5}, {0.3f, 0.5f, -5}},  // beside the cylinder part
        {cap, {9, 0, -5}, {1.5f, 0, -5}},        // beyond a cap
    };
    for (const auto& k : cases) {
        Vector3 got = physics().closestPoint(*k.collider, k.point);
        // The length of the difference covers all three axes in one check, and the message names
        // the failing case.
        EXPECT_NEAR((got - k.expected).magnitude(), 0.0f, 1e-4f)
            << k.collider->gameObject()->name() << " at (" << k.point.x << ", " << k.point.y << ", "
            << k.point.z << ") gave (" << got.x << ", " << got.y << ", " << got.z << ")";
    }
}

TEST_F(QueryTest, ClosestPointOnConvexAndTriangleMeshes) {
    GameObject* o = object("Hull", {0, 0, 0});
    auto* mc = o->addComponent<MeshCollider>();
    mc->setSharedMesh(cubeMesh(1.0f));
    mc->setConvex(true);
    // A convex mesh is solid, so a point inside comes back unchanged. The two checks below cover a
    // point in front of a face and one off a corner.
    EXPECT_EQ(mc->closestPoint({0.2f, 0.3f, -0.5f}), (Vector3{0.2f, 0.3f, -0.5f}));
    EXPECT_NEAR((mc->closestPoint({5, 0.5f, 0}) - Vector3{1, 0.5f, 0}).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((mc->closestPoint({3, 3, 3}) - Vector3{1, 1, 1}).magnitude(), 0.0f, 1e-4f);
    // As a triangle mesh there is no inside: the surface point.
    mc->setConvex(false);
    // The top face is 0.1 away and the side at x = 1 is 0.8 away, so the point moves straight up.
    // While the mesh was convex the same point would have come back as it is.
    EXPECT_NEAR((mc->closestPoint({0.2f, 0.9f, 0}) - Vector3{0.2f, 1, 0}).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(mc->bounds().size().x, 2.0f, 1e-4f);
}

TEST_F(QueryTest, WorldTrianglesAndBoundsFollowTheTransform) {
    GameObject* b = box("Box", {0, 1, 0}, {2, 1, 4});
    b->transform().setRotation(Quaternion::euler(0, 90, 0));
    std::vector<Vector3> v;
    std::vector<int> t;
    b->getComponent<BoxCollider>()->appendWorldTriangles(v, t);
    // The corners are shared: 8 vertices, and 12 triangles with 3 indices each.
    ASSERT_EQ(v.size(), 8u);
    ASSERT_EQ(t.size(), 36u);
    float topArea = 0.0f;
    for (size_t i = 0; i < t.size(); i += 3) {
        // The cross product of two edges is the triangle's normal with a length of twice its area.
        // Its direction serves the winding check and its length the area sum.
        Vector3 n = Vector3::cross(v[static_cast<size_t>(t[i + 1])] - v[static_cast<size_t>(t[i])],
                                   v[static_cast<size_t>(t[i + 2])] - v[static_cast<size_t>(t[i])]);
        Vector3 mid = (v[static_cast<size_t>(t[i])] + v[static_cast<size_t>(t[i + 1])] +
                       v[static_cast<size_t>(t[i + 2])]) /
                      3.0f;
        // The box is centred at (0, 1, 0), so an outward normal must agree with the direction from
        // there to the middle of the triangle.
        EXPECT_GT(Vector3::dot(n, mid - Vector3{0, 1, 0}), 0.0f) << "triangle " << i / 3 << " faces inwards";
        // Two triangles face up, each with a cross product of length 8 and so an area of 4.
        // Together they make the 2 x 4 top.
        if (n.normalized().y > 0.99f) topArea += n.magnitude() * 0.5f;
    }
    EXPECT_NEAR(topArea, 8.0f, 1e-3f);
    Bounds bb = b->getComponent<BoxCollider>()->bounds();
    // After the quarter turn the depth of 4 lies along X and the width of 2 along Z. The top stays
    // at 1 + 0.5.
    EXPECT_NEAR(bb.size().x, 4.0f, 1e-4f);
    EXPECT_NEAR(bb.size().z, 2.0f, 1e-4f);
    EXPECT_NEAR(bb.max().y, 1.5f, 1e-4f);
    // A sphere's bounds stay tight when rotated.
    GameObject* s = ball("Ball", {3, 0, 0}, 0.5f);
    s->transform().setRotation(Quaternion::euler(30, 40, 50));
    // The width must remain the diameter, 2 x 0.5. Bounds made by turning the sphere's local box
    // and enclosing its corners would be wider.
    EXPECT_NEAR(s->getComponent<SphereCollider>()->bounds().size().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, MeshColliderGroundAndRuntimeMeshChange) {
    // A flat 20 x 20 quad at y = 0 as static scenery.
    auto quad = std::make_shared<Mesh>("quad");
    quad->setVertices({{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}});
    // Both triangles are wound so that their normals point up, towards the falling ball.
    quad->setTriangles({0, 2, 1, 1, 2, 3});
    GameObject* g = object("Ground", {0, 0, 0});
    auto* mc = g->addComponent<MeshCollider>();
    mc->setSharedMesh(quad);
    GameObject* b = ball("Ball", {0, 2, 0}, 0.5f, 1.0f);
    simulate(2.0f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
    // A new mesh one metre higher: the shape is rebuilt and the ball is lifted onto it.
    auto raised = std::make_shared<Mesh>("raised");
    raised->setVertices({{-10, 1, -10}, {10, 1, -10}, {-10, 1, 10}, {10, 1, 10}});
    raised->setTriangles({0, 2, 1, 1, 2, 3});
    mc->setSharedMesh(raised);
    // At its old height of 0.5 the ball's centre would lie below the new surface, so it starts
    // again from above and comes to rest at 1 + 0.5.
    b->transform().setPosition({0, 2, 0});
    simulate(2.0f);
    EXPECT_NEAR(b->transform().position().y, 1.5f, 0.05f);
    // A convex mesh body rests on its hull.
    GameObject* crate = object("Crate", {4, 4, 0});
    auto* cm = crate->addComponent<MeshCollider>();
    // Half size 0.5 makes a unit cube. It lands on the raised quad at y = 1, so its centre rests
    // at 1.5, and x = 4 keeps it clear of the ball.
    cm->setSharedMesh(cubeMesh(0.5f));
    cm->setConvex(true);
    crate->addComponent<Rigidbody>();
    simulate(2.5f);
    EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.05f);
}

}  // namespace
}  // namespace physics_test
