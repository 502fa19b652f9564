// Denting a prop's mesh: set-up, contacts, Deform and its clamps, the once-per-frame
// mesh update, the normal refresh and the damage measure.
#include "game/registry/AllComponents.h"
#include "game/world/Crumpler.h"
#include "game/world/MeshCache.h"
#include "platform/core/World.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "tests/support/VectorNear.h"
#include "tests/support/Watched.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Mesh;
using engine::MeshFilter;
using engine::Vector3;
using engine::World;
using game::Crumpler;
using game::MeshCache;

namespace {

// Records every run of the stage logic and the working vertices at that moment.
class SpyCrumpler : public Crumpler {
  public:
    // Deform runs the stage logic even when the hit is too weak to dent, so this counter tells
    // whether Deform was reached, not whether anything moved.
    int stageCalls = 0;
    // Overwritten on each run, so it holds the state at the latest call.
    std::vector<Vector3> verticesAtStage;
    // The base version is not called from here, so its own stage logic does not run in these
    // tests.
    void GivePlayerMoney() override {
        ++stageCalls;
        verticesAtStage = DeformedVertices();
    }
};

// Calls a function in on frame and another in on late frame.
class FrameProbe : public engine::Component {
  public:
    // Both start empty and are tested before the call, since calling an empty std::function
    // throws. A test can therefore set just one of them, or clear it again with nullptr.
    std::function<void()> frame, late;
    void onFrame() override {
        if (frame) frame();
    }
    void onLateFrame() override {
        if (late) late();
    }
};

class CrumplerTest : public ::testing::Test {
  protected:
    // A prop built detached, configured, then put into the scene (so set-up sees the
    // configured values, as after a scene load).
    SpyCrumpler* prop(std::shared_ptr<Mesh> mesh, const std::function<void(SpyCrumpler&)>& configure = {},
                      GameObject* parent = nullptr, const std::string& name = "Prop") {
        auto obj = std::make_unique<GameObject>(name);
        // A null mesh means that the object gets no mesh filter at all, which differs from a
        // filter without a mesh.
        if (mesh) obj->addComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
        auto* c = obj->addComponent<SpyCrumpler>();
        if (configure) configure(*c);
        // Ownership passes to the world here. The returned pointer is borrowed and stays usable
        // only while the world keeps the object.
        world.attach(std::move(obj), parent);
        return c;
    }
    // The default spacing is 2 / 40 = 0.05. An even cell count puts a vertex exactly at the
    // origin, which several tests look up by exact comparison and which takes the full force of a
    // hit there.
    static std::shared_ptr<Mesh> grid(float size = 2.0f, int cells = 40) {
        return engine::meshes::plane({size, size}, cells, cells);
    }
    // Counts by exact inequality against the cached rest shape, so even the smallest shift
    // registers and a vertex that was given a zero displacement does not.
    static int movedCount(const Crumpler& c) {
        int n = 0;
        for (size_t i = 0; i < c.DeformedVertices().size(); ++i)
            if (c.DeformedVertices()[i] != c.CacheEntry()->Vertices[i]) ++n;
        return n;
    }
    // One tick covers the frame, the late frame and the end-of-frame step in which pending dents
    // are written to the mesh.
    void frame() { world.tick(1.0f / 60.0f); }

    World world;
};

TEST_F(CrumplerTest, SetUpMakesTheObjectsOwnCopyWhichIsRendered) {
    auto mesh = grid(2.0f, 4);
    auto* c = prop(mesh);
    auto* filter = c->getComponent<MeshFilter>();
    ASSERT_TRUE(filter->hasOwnMesh());
    EXPECT_EQ(c->DeformedMesh(), filter->renderMesh());
    EXPECT_NE(c->DeformedMesh(), mesh);
    EXPECT_EQ(c->DeformedMeshFilter().get(), filter);
    // The entry is found through the source mesh, not through the object's own copy, which is why
    // props built from one mesh can share it.
    EXPECT_EQ(c->CacheEntry(), MeshCache::GetMeshCache(mesh));
    EXPECT_EQ(c->DeformedVertices(), mesh->vertices());
    EXPECT_EQ(c->DeformedNormals(), mesh->normals());
    EXPECT_FLOAT_EQ(c->StructuralDamage(), 0.0f);
}

TEST_F(CrumplerTest, TooWeakForLocalSizeAndHardnessLeavesTheMeshButRunsTheStageLogic) {
    struct Case {
        const char* name;
        float hardness, maxRadius, scale, force;
        bool dents;
    };
    const Case cases[] = {
        {"force below 0.025", 1.0f, 0.0f, 1.0f, 0.024f, false},
        {"hard prop", 40.0f, 0.0f, 1.0f, 0.9f, false},  // 0.9 / 40 = 0.0225
        {"radius bound below 0.025", 1.0f, 0.02f, 1.0f, 5.0f, false},
        {"large object", 1.0f, 0.0f, 10.0f, 0.2f, false},  // 0.2 / 10 in local units
        {"just strong enough", 1.0f, 0.0f, 1.0f, 0.03f, true},
    };
    for (const Case& k : cases) {
        auto* c = prop(grid(), [&](SpyCrumpler& s) {
            s.Hardness = k.hardness;
            s.MaxDeformationRadius = k.maxRadius;
            // The grid is flat, so its bounds have no height. With the limit on, a push along Y
            // would be clamped straight back to the plane and even a strong hit would seem to do
            // nothing.
            s.LimitDeformationToMeshBounds = false;
        });
        // Set after set-up on purpose: Deform has to use the scale at the time of the hit. For the
        // large object, 0.2 / 10 = 0.02 falls below the threshold of 0.025.
        c->transform().setLocalScale({k.scale, k.scale, k.scale});
        // Taken as a baseline, so that the check after the frame counts just the upload caused by
        // this hit.
        const auto uploads = c->DeformedMesh()->uploadCount();
        c->Deform(c->transform().position(), {0, -k.force, 0});
        // One run is expected in the weak cases too: the strength test comes after the stage logic
        // and holds back the dent alone.
        EXPECT_EQ(c->stageCalls, 1) << k.name;
        EXPECT_EQ(c->verticesAtStage, c->CacheEntry()->Vertices)
            << k.name << ": stage logic runs before any dent";
        EXPECT_EQ(movedCount(*c) > 0, k.dents) << k.name;
        EXPECT_EQ(c->ApplyingChanges(), k.dents) << k.name;
        frame();
        EXPECT_EQ(c->DeformedMesh()->uploadCount(), uploads + (k.dents ? 1 : 0)) << k.name;
        // Switched off so that props from earlier cases take no part in later frames.
        c->gameObject()->setActive(false);
    }
}

TEST_F(CrumplerTest, ContactsBelowTheHardnessOrMovingApartDoNotDeform) {
    struct Case {
        const char* name;
        float hardness;
        Vector3 velocity;
        bool dents;
    };
    // With this normal, a downward velocity gives a positive product and counts as approaching.
    // Moving up at 3 gives -3, and sliding along X gives 0, so neither of them dents.
    const Vector3 down{0, -1, 0};  // from the other side (above) into this one
    const Case cases[] = {
        {"slow", 1.0f, {0, -0.45f, 0}, false},               // 0.2025 < 0.25
        {"slow for the hardness", 5.0f, {0, -1, 0}, false},  // 1 / 5 < 0.25
        {"separating", 1.0f, {0, 3, 0}, false},
        {"sliding along", 1.0f, {3, 0, 0}, false},
        {"hard hit", 1.0f, {0, -3, 0}, true},
    };
    for (const Case& k : cases) {
        auto* c = prop(grid(), [&](SpyCrumpler& s) {
            s.Hardness = k.hardness;
            s.LimitDeformationToMeshBounds = false;
        });
        c->ProcessContactPoint({0, 0, 0}, k.velocity, down);
        // Zero runs prove that the contact was dropped before Deform, which would have run the
        // stage logic even for a weak hit.
        EXPECT_EQ(c->stageCalls, k.dents ? 1 : 0) << k.name;
        EXPECT_EQ(movedCount(*c) > 0, k.dents) << k.name;
        c->gameObject()->setActive(false);
    }
}

TEST_F(CrumplerTest, AContactDentsThePartWhoseColliderWasHitWithTheImpactForce) {
    // A body with a part; the contact names the part's collider as this side's collider.
    auto* body = prop(nullptr, {}, nullptr, "Body");
    body->gameObject()->addComponent<engine::Rigidbody>();
    auto* part = prop(
        grid(), [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; }, body->gameObject(), "Door");
    auto* collider = part->gameObject()->addComponent<engine::BoxCollider>();

    engine::Collision hit;
    hit.relativeVelocity = {0, -3, -4};  // |R| = 5
    engine::ContactPoint cp;
    cp.point = {0, 0, 0};
    cp.normal = {0, -1, 0};
    cp.thisCollider = collider;
    hit.contacts.push_back(cp);
    engine::ContactPoint elsewhere = cp;  // a contact of the body's own collider: the body has no mesh
    elsewhere.thisCollider = nullptr;
    hit.contacts.push_back(elsewhere);
    body->onContactBegin(hit);

    EXPECT_EQ(part->stageCalls, 1);
    EXPECT_EQ(body->stageCalls, 0)
        << "the second contact goes to the receiving body, which has no mesh to dent";
    // d = R̂ · N = 0.6; force = N × (0.6 × 5) × 0.02 = (0, -0.06, 0): the centre moves by all of it.
    const auto& verts = part->DeformedVertices();
    const auto& rest = part->CacheEntry()->Vertices;
    int centre = -1;
    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == Vector3(0, 0, 0)) centre = static_cast<int>(i);
    ASSERT_GE(centre, 0);
    EXPECT_VEC3_NEAR(verts[static_cast<size_t>(centre)], Vector3(0, -0.06f, 0), 1e-6f) << "centre vertex";

    body->onContactStay(hit);
    EXPECT_EQ(part->stageCalls, 2) << "contact stay dents too";
    EXPECT_EQ(body->stageCalls, 0);
}

TEST_F(CrumplerTest, FalloffAndRadiusBound) {
    const Vector3 force{0, -1, 0};
    auto* free = prop(grid(), [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    auto* bound = prop(grid(), [](SpyCrumpler& s) {
        s.LimitDeformationToMeshBounds = false;
        s.MaxDeformationRadius = 0.3f;
    });
    free->Deform({0, 0, 0}, force);
    bound->Deform({0, 0, 0}, force);
    for (auto* c : {free, bound}) {
        const float r = c == bound ? 0.3f : 1.0f;
        const auto& rest = c->CacheEntry()->Vertices;
        for (size_t i = 0; i < rest.size(); ++i) {
            const float q = rest[i].sqrMagnitude();
            const Vector3 expected = q <= r * r ? rest[i] + force * (1.0f - q / (r * r)) : rest[i];
            EXPECT_VEC3_NEAR(c->DeformedVertices()[i], expected, 1e-6f) << "vertex " + std::to_string(i);
        }
    }
    EXPECT_LT(movedCount(*bound), movedCount(*free));
    EXPECT_GT(movedCount(*bound), 1);
}

TEST_F(CrumplerTest, HardnessScaleAndRotationShapeTheLocalForce) {
    // Hardness 2 halves the force; a local scale of 2 on x halves its x part in mesh units;
    // the force is taken into the object's rotation.
    auto* c = prop(grid(4.0f, 40), [](SpyCrumpler& s) {
        s.LimitDeformationToMeshBounds = false;
        s.Hardness = 2.0f;
    });
    c->transform().setLocalScale({2, 1, 1});
    c->transform().setLocalEulerAngles({0, 90, 0});
    // World +X is the object's local +Z after a 90° turn about Y.
    c->Deform({0, 0, 0}, {0.8f, -0.8f, 0});
    const auto& rest = c->CacheEntry()->Vertices;
    for (size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == Vector3(0, 0, 0)) {
            EXPECT_VEC3_NEAR(c->DeformedVertices()[i], Vector3(0, -0.4f, 0.4f), 1e-5f) << "centre";
        }

    // Hardness under 0.01 is raised (and stored); the random share is clamped and stored.
    auto* soft = prop(grid(), [](SpyCrumpler& s) {
        s.Hardness = 0.0f;
        s.RandomFactorDeformation = 3.0f;
        s.LimitDeformationToMeshBounds = false;
        s.MaxDeformationRadius = 0.2f;
    });
    soft->Deform({0, 0, 0}, {0, -0.001f, 0});
    EXPECT_FLOAT_EQ(soft->Hardness, 0.01f);
    EXPECT_FLOAT_EQ(soft->RandomFactorDeformation, 1.0f);
    EXPECT_GT(movedCount(*soft), 0) << "0.001 / 0.01 = 0.1 dents";
}

TEST_F(CrumplerTest, RandomShareScalesEachDisplacementBetweenTheFixedPartAndTheFull) {
    // A fixed seed makes the random shares the same from run to run.
    world.random().seed(11);
    auto* fixed = prop(grid(), [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    auto* noisy = prop(grid(), [](SpyCrumpler& s) {
        s.LimitDeformationToMeshBounds = false;
        s.RandomFactorDeformation = 0.4f;
    });
    fixed->Deform({0, 0, 0}, {0, -0.5f, 0});
    noisy->Deform({0, 0, 0}, {0, -0.5f, 0});
    const auto& rest = fixed->CacheEntry()->Vertices;
    bool varied = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        // The prop without a random share gives the full displacement of the same vertex, because
        // both props receive the same hit on equal grids.
        const float full = fixed->DeformedVertices()[i].y - rest[i].y;
        const float got = noisy->DeformedVertices()[i].y - rest[i].y;
        // Vertices outside the dent have no displacement to compare. They must stay put on the
        // noisy prop as well, and skipping them avoids a division by zero.
        if (full == 0.0f) {
            EXPECT_EQ(got, 0.0f);
            continue;
        }
        // With u = 0 the vertex gets 0.6 of the full move, with u = 0.5 it gets 0.8, and with u =
        // 1 all of it. Randomness can weaken a dent but not deepen it or turn it round.
        const float share = got / full;  // u × 0.4 + 0.6, u in 0..1
        EXPECT_GE(share, 0.6f - 1e-5f);
        EXPECT_LE(share, 1.0f + 1e-5f);
        varied = varied || std::fabs(share - 1.0f) > 0.05f;
    }
    EXPECT_TRUE(varied) << "the random factor is drawn per vertex";
}

TEST_F(CrumplerTest, DeformationsScaleWeightsWorldAxesOnARotatedProp) {
    // Turned 90° about Y, the world X axis is the prop's local Z: a zero weight on world X
    // removes that part of every displacement, whatever the turn; world Z keeps its sign.
    auto* c = prop(engine::meshes::box({2, 2, 2}, 6, 6, 6), [](SpyCrumpler& s) {
        s.LimitDeformationToMeshBounds = false;
        s.DeformationsScale = {0, 1, 1};
    });
    c->transform().setLocalEulerAngles({0, 90, 0});
    c->Deform({0, 1, 0}, {0.5f, 0, 0});
    // The index lists the vertices within reach of the hit, even if their displacement is weighted
    // down to zero. A filled list next to an unmoved mesh shows that the weight, and not a missed
    // hit, kept the shape.
    EXPECT_GT(c->DeformedVerticesIndex().size(), 0u);
    const auto& rest = c->CacheEntry()->Vertices;
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_LT(Vector3::distance(c->DeformedVertices()[i], rest[i]), 1e-6f)
            << "a push along world X has zero weight";

    // The first push left the mesh at rest, so the moves measured below come from this hit alone.
    c->Deform({0, 1, 0}, {0, 0, 0.5f});  // world +Z is local -X
    for (int i : c->DeformedVerticesIndex()) {
        const Vector3 d = c->DeformedVertices()[static_cast<size_t>(i)] - rest[static_cast<size_t>(i)];
        EXPECT_LE(d.x, 0.0f) << "the dent goes the way of the force";
        EXPECT_NEAR(d.y, 0.0f, 1e-6f);
        EXPECT_NEAR(d.z, 0.0f, 1e-6f);
    }
    EXPECT_GT(movedCount(*c), 0);
    // Turned back into world axes, the local move along -X has to point along world +Z, the way of
    // the push.
    const Vector3 worldMove = c->transform().transformDirection(
        c->DeformedVertices()[static_cast<size_t>(c->DeformedVerticesIndex()[0])] -
        rest[static_cast<size_t>(c->DeformedVerticesIndex()[0])]);
    EXPECT_GE(worldMove.z, 0.0f);
}

TEST_F(CrumplerTest, OneDentMovesNoVertexFartherThanTheStepBoundAndHitsAddUp) {
    auto* c = prop(engine::meshes::box({2, 1, 3}, 6, 3, 8), [&](SpyCrumpler& s) { s.MaxVertexStep = 0.05f; });
    const MeshCache& cache = *c->CacheEntry();
    std::vector<Vector3> before = c->DeformedVertices();
    for (int hit = 0; hit < 4; ++hit) {
        c->Deform({0, 0.5f, 1.5f}, {0, 0, -3.0f});  // a hard hit: unbounded it moves the centre 3 m
        float farthest = 0.0f;
        for (size_t i = 0; i < before.size(); ++i)
            farthest = std::max(farthest, Vector3::distance(c->DeformedVertices()[i], before[i]));
        EXPECT_LE(farthest, 0.05f * (1.0f + 1e-5f)) << "hit " << hit;
        EXPECT_GT(farthest, 0.049f) << "hit " << hit << ": the bound was reached, not merely unneeded";
        before = c->DeformedVertices();
    }
    float total = 0.0f;
    for (size_t i = 0; i < before.size(); ++i)
        total = std::max(total, Vector3::distance(before[i], cache.Vertices[i]));
    EXPECT_NEAR(total, 0.2f, 1e-4f) << "four steps of the bound";
}

TEST_F(CrumplerTest, RepeatedHitsNeverLeaveTheBoundsOrExceedTheMaximumMove) {
    struct Case {
        const char* name;
        bool limit;
        float maxMove;
    };
    const Case cases[] = {{"bounds", true, 0.0f}, {"maximum move", false, 0.15f}, {"both", true, 0.15f}};
    for (const Case& k : cases) {
        auto* c = prop(engine::meshes::box({2, 1, 3}, 6, 3, 8), [&](SpyCrumpler& s) {
            s.LimitDeformationToMeshBounds = k.limit;
            s.MaxVertexMov = k.maxMove;
            s.RandomFactorDeformation = 0.5f;
        });
        c->transform().setPosition({3, 1, -2});
        c->transform().setLocalEulerAngles({0, 30, 0});
        const MeshCache& cache = *c->CacheEntry();
        const Vector3 mn = cache.MeshBounds.min(), mx = cache.MeshBounds.max();
        // Fixed seed, so a failure at a given hit number can be repeated.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        float farthest = 0.0f;
        for (int hit = 0; hit < 150; ++hit) {
            // Points are drawn up to 0.2 beyond the half sides 1, 0.5 and 1.5, so some hits land
            // just outside the box. The braces also fix the order of the three draws, which keeps
            // the sequence repeatable.
            const Vector3 local{u(rng) * 1.2f, u(rng) * 0.7f, u(rng) * 1.7f};
            const Vector3 force = Vector3{u(rng), u(rng), u(rng)} * 2.5f;
            // Deform takes a world position, so the local point goes through the prop's offset and
            // turn. This also tests the clamps on a prop away from the origin.
            c->Deform(c->transform().transformPoint(local), force);
            // Updating on one hit in ten lets dents pile up between mesh updates, so the clamps
            // have to hold in the working vertices and not just at upload.
            if (hit % 10 == 0) frame();
            for (size_t i = 0; i < cache.Vertices.size(); ++i) {
                const Vector3& v = c->DeformedVertices()[i];
                if (k.limit) {
                    // Checked without a tolerance: a clamped vertex has to land on the bound or
                    // inside it, since a small excess could grow over many hits.
                    ASSERT_TRUE(v.x >= mn.x && v.x <= mx.x && v.y >= mn.y && v.y <= mx.y && v.z >= mn.z &&
                                v.z <= mx.z)
                        << k.name << ": vertex " << i << " left the box at hit " << hit;
                }
                // Measured from the rest position and not from the previous one. The maximum
                // limits the total move over all hits, not the step made by one of them.
                const float moved = Vector3::distance(v, cache.Vertices[i]);
                if (k.maxMove > 0.0f) {
                    ASSERT_LE(moved, k.maxMove * (1.0f + 1e-5f))
                        << k.name << ": vertex " << i << " at hit " << hit;
                }
                farthest = std::max(farthest, moved);
            }
        }
        // The last tick inside the loop follows hit 140. Nine more hits are still pending, and the
        // comparison of mesh and working vertices below needs them delivered.
        frame();
        // The clamps were reached, not merely unneeded.
        if (k.maxMove > 0.0f) {
            // With a maximum of 0.15, some vertex has to get beyond 0.1485.
            EXPECT_GT(farthest, k.maxMove * 0.99f) << k.name;
        } else {
            EXPECT_GT(farthest, 0.5f) << k.name;
        }
        EXPECT_EQ(c->DeformedMesh()->vertices(), c->DeformedVertices()) << k.name;
        if (k.limit) {
            // The bounds stored in the mesh must follow the dented shape and stay inside those of
            // the source mesh.
            const engine::Bounds& shown = c->DeformedMesh()->bounds();
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(shown.min()[a], mn[a] - 1e-6f) << k.name;
                EXPECT_LE(shown.max()[a], mx[a] + 1e-6f) << k.name;
            }
        }
        c->gameObject()->setActive(false);
    }
}

TEST_F(CrumplerTest, WithoutAMeshNothingDeformsAndTheDamageIsZero) {
    // No mesh filter at all, and a mesh filter without a mesh.
    auto* bare = prop(nullptr);
    auto* empty = prop(nullptr);
    // Assigned after set-up, so the prop has a valid filter reference but still no mesh behind it.
    empty->meshFilter = empty->gameObject()->addComponent<MeshFilter>();
    for (auto* c : {bare, empty}) {
        c->Deform({0, 0, 0}, {0, -5, 0});
        c->ProcessContactPoint({0, 0, 0}, {0, -10, 0}, {0, -1, 0});
        // The contact is far above the threshold, yet the count stays at the single run from
        // Deform: the contact path checks for a mesh first, while Deform checks after the stage
        // logic.
        EXPECT_EQ(c->stageCalls, 1) << "Deform runs the stage logic before looking for a mesh";
        EXPECT_EQ(c->DeformedMesh(), nullptr);
        EXPECT_FALSE(c->ApplyingChanges());
        frame();
        EXPECT_FLOAT_EQ(c->StructuralDamage(), 0.0f);
        // Forces the damage to be worked out with no vertices to average, which has to give 0 and
        // not the result of a division by zero.
        c->ImmediateApplyChanges(true);  // marks the damage for recomputation
        EXPECT_FLOAT_EQ(c->StructuralDamage(), 0.0f);
    }
    EXPECT_FLOAT_EQ(empty->AverageStructuralDamage(), 0.0f);
    EXPECT_FLOAT_EQ(bare->AverageStructuralDamage(), 0.0f) << "no part with a mesh filter";
}

TEST_F(CrumplerTest, PropsSharingAMeshShareOneCacheEntryAndDeformIndependently) {
    auto mesh = grid();
    // A copy made before any dent, so that later changes to the shared mesh would show up against
    // it.
    const auto restShared = mesh->vertices();
    // The cache is shared by the whole program and may already hold entries from other tests, so
    // the test compares growth and not an absolute size.
    const size_t entries = MeshCache::Cache.size();
    auto* a = prop(mesh, [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    auto* b = prop(mesh, [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    EXPECT_EQ(MeshCache::Cache.size(), entries + 1);
    EXPECT_EQ(a->CacheEntry(), b->CacheEntry());
    EXPECT_NE(a->DeformedMesh(), b->DeformedMesh());

    a->Deform({0, 0, 0}, {0, -0.5f, 0});
    // This dent reaches 0.3 from its centre, which is about 0.71 from the origin. The origin,
    // where the other prop takes its full push, therefore has to stay at rest here.
    b->Deform({0.5f, 0, 0.5f}, {0, 0.3f, 0});
    frame();
    EXPECT_GT(movedCount(*a), 0);
    EXPECT_GT(movedCount(*b), 0);
    EXPECT_NE(a->DeformedVertices(), b->DeformedVertices());
    EXPECT_EQ(a->DeformedMesh()->vertices(), a->DeformedVertices());
    EXPECT_EQ(b->DeformedMesh()->vertices(), b->DeformedVertices());
    EXPECT_EQ(mesh->vertices(), restShared) << "the shared source mesh is never dented";
    EXPECT_EQ(a->CacheEntry()->Vertices, restShared);
    // The first dent reached b only through its own call: where only a was hit, b is at rest.
    for (size_t i = 0; i < restShared.size(); ++i)
        if (restShared[i] == Vector3(0, 0, 0)) {
            EXPECT_EQ(b->DeformedVertices()[i], restShared[i]);
        }
}

TEST_F(CrumplerTest, SeveralDentsInAFrameReachTheMeshOnceAtTheEndOfTheFrame) {
    auto* c = prop(grid(), [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    auto* probe = world.createObject("Probe")->addComponent<FrameProbe>();
    Mesh& mesh = *c->DeformedMesh();
    const auto rest = mesh.vertices();
    // Starts at a value no upload count can have, so a late callback that never ran would fail the
    // check for 0.
    int uploadsAtLate = -1;
    bool restAtLate = false;
    // The callbacks capture locals of this test by reference, so the world must not tick after the
    // test body has ended.
    probe->frame = [&] {
        c->Deform({0, 0, 0}, {0, -0.3f, 0});
        c->Deform({0.5f, 0, 0}, {0, -0.3f, 0});
        c->Deform({-0.5f, 0, 0.5f}, {0, 0.2f, 0});
    };
    probe->late = [&] {
        uploadsAtLate = mesh.uploadCount();
        restAtLate = mesh.vertices() == rest;
    };
    frame();
    EXPECT_EQ(c->stageCalls, 3);
    // Three dents have been made by now, but the mesh has not been uploaded even once: the update
    // comes after the late callbacks.
    EXPECT_EQ(uploadsAtLate, 0);
    EXPECT_TRUE(restAtLate) << "the mesh keeps its shape until the end of the frame";
    EXPECT_EQ(mesh.uploadCount(), 1);
    EXPECT_TRUE(mesh.dynamic());
    EXPECT_EQ(mesh.vertices(), c->DeformedVertices()) << "all three dents arrive together";
    EXPECT_FALSE(c->ApplyingChanges());

    // With the callback cleared, this frame brings no new dent. The upload count must not rise,
    // which shows that the pending mark was removed by the previous update.
    probe->frame = nullptr;
    frame();
    EXPECT_EQ(mesh.uploadCount(), 1) << "no dent, no update";
    probe->frame = [&] { c->Deform({0, 0, 0}, {0, -0.3f, 0}); };
    frame();
    EXPECT_EQ(mesh.uploadCount(), 2);
}

TEST_F(CrumplerTest, APendingUpdateIsDeliveredWhenThePropIsSwitchedOff) {
    auto* c = prop(grid(), [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    Mesh& mesh = *c->DeformedMesh();
    c->Deform({0, 0, 0}, {0, -0.3f, 0});
    // A switched-off prop takes no part in the end-of-frame step, so its pending dent has to be
    // written while it is being switched off, or it would stay invisible.
    c->gameObject()->setActive(false);
    EXPECT_FALSE(c->ApplyingChanges());
    EXPECT_EQ(mesh.uploadCount(), 1);
    EXPECT_EQ(mesh.vertices(), c->DeformedVertices());
    frame();
    EXPECT_EQ(mesh.uploadCount(), 1);

    // Dented while off (the stage logic may switch a prop off): updated at once.
    c->Deform({0.5f, 0, 0}, {0, -0.3f, 0});
    // The count rises without a tick in between, because no later frame would deliver the dent
    // while the prop is off.
    EXPECT_EQ(mesh.uploadCount(), 2);
    c->gameObject()->setActive(true);
    c->Deform({-0.5f, 0, 0}, {0, -0.3f, 0});
    EXPECT_TRUE(c->ApplyingChanges()) << "back on, dents wait for the end of the frame again";
    frame();
    EXPECT_EQ(mesh.uploadCount(), 3);
    EXPECT_EQ(mesh.vertices(), c->DeformedVertices());
}

TEST_F(CrumplerTest, NormalsAreRefreshedTwoTriangleStepsAroundTheLastDentOnly) {
    // Authored normals that a recomputation would not give, to tell refreshed from kept ones.
    auto mesh = grid(2.0f, 20);
    const Vector3 authored = Vector3{0.3f, 1.0f, 0.0f}.normalized();
    mesh->setNormals(std::vector<Vector3>(mesh->vertices().size(), authored));
    auto* c = prop(mesh, [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    auto* off = prop(mesh, [](SpyCrumpler& s) {
        s.LimitDeformationToMeshBounds = false;
        s.RecalculateNormals = false;
    });
    c->Deform({0, 0, 0}, {0, -0.25f, 0});
    off->Deform({0, 0, 0}, {0, -0.25f, 0});
    frame();

    const auto refreshed = c->CacheEntry()->FindConnectedVertices(c->DeformedVerticesIndex());
    std::vector<bool> inSet(mesh->vertices().size(), false);
    for (int i : refreshed) inSet[static_cast<size_t>(i)] = true;
    auto expected = std::make_shared<Mesh>("expected");
    expected->setVertices(c->DeformedVertices());
    expected->setTriangles(mesh->triangles());
    expected->recalculateNormals();
    int kept = 0, fresh = 0;
    for (size_t i = 0; i < inSet.size(); ++i) {
        const Vector3 n = c->DeformedMesh()->normals()[i];
        if (inSet[i]) {
            EXPECT_VEC3_NEAR(n, expected->normals()[i], 1e-6f) << "refreshed normal " + std::to_string(i);
            ++fresh;
        } else {
            EXPECT_EQ(n, authored) << "vertex " << i << " keeps its authored normal";
            ++kept;
        }
    }
    EXPECT_GT(fresh, static_cast<int>(c->DeformedVerticesIndex().size())) << "the set reaches past the dent";
    EXPECT_GT(kept, 0);
    EXPECT_EQ(c->DeformedNormals(), c->DeformedMesh()->normals());
    EXPECT_EQ(off->DeformedMesh()->normals(), mesh->normals())
        << "with RecalculateNormals off nothing changes";
}

TEST_F(CrumplerTest, DamageIsTheWeightedMeanMoveCachedUntilTheNextUpdate) {
    auto* c = prop(engine::meshes::box({2, 1, 2}, 4, 2, 4));
    EXPECT_EQ(c->CacheEntry()->SizeFactor, Vector3(1, 2, 1));
    c->Deform({0, 0.5f, 0}, {0.1f, -0.4f, 0.2f});
    EXPECT_FLOAT_EQ(c->StructuralDamage(), 0.0f) << "reads 0 until the mesh is first updated";
    frame();
    auto expectedDamage = [&] {
        const auto& rest = c->CacheEntry()->Vertices;
        Vector3 sum;
        for (size_t i = 0; i < rest.size(); ++i) {
            const Vector3 d = c->DeformedVertices()[i] - rest[i];
            sum += {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
        }
        return Vector3::scale(sum / static_cast<float>(rest.size()), c->CacheEntry()->SizeFactor).magnitude();
    };
    const float first = expectedDamage();
    EXPECT_GT(first, 0.0f);
    EXPECT_NEAR(c->StructuralDamage(), first, 1e-6f);
    c->Deform({0.5f, 0.5f, 0}, {0, -0.4f, 0});
    EXPECT_NEAR(c->StructuralDamage(), first, 1e-6f) << "cached until the end of the frame";
    // The working state as a trace watches it: an update pending, then the cache marked stale.
    game::registerAllComponents();
    auto watched = [&](const char* field) { return testing_support::watched(*c, "Crumpler", field); };
    EXPECT_EQ(watched("applyingChanges"), "true");
    frame();
    EXPECT_EQ(watched("applyingChanges"), "false");
    EXPECT_EQ(watched("cachedStructuralDamage"), "-1.0");
    EXPECT_GT(c->StructuralDamage(), first);
    EXPECT_NEAR(c->StructuralDamage(), expectedDamage(), 1e-6f);
}

TEST_F(CrumplerTest, AverageDamageCountsTheActivePartsWithAMeshFilter) {
    auto* root = prop(nullptr, {}, nullptr, "Car");  // no mesh filter: not a part
    auto* hood = prop(grid(), {}, root->gameObject(), "Hood");
    auto* roof = prop(grid(), {}, root->gameObject(), "Roof");
    auto* lost = prop(grid(), {}, root->gameObject(), "Lost");
    auto* disabled = prop(grid(), {}, roof->gameObject(), "Sign");
    for (auto* c : {hood, lost, disabled}) {
        // Set after the parts were attached, which is soon enough because Deform reads the limit
        // at the time of the hit.
        c->LimitDeformationToMeshBounds = false;
        c->Deform({0, 0, 0}, {0, -0.6f, 0});
    }
    // The damage reads 0 until the first mesh update, so the dents have to be delivered before
    // parts are switched off.
    frame();
    lost->gameObject()->setActive(false);
    disabled->setEnabled(false);
    ASSERT_GT(hood->StructuralDamage(), 0.0f);
    EXPECT_FLOAT_EQ(roof->StructuralDamage(), 0.0f);
    // Hood and Roof remain as parts, which gives (hood + 0) / 2. Lost and Sign carry dents of the
    // same force and would raise the mean if they were still counted.
    EXPECT_NEAR(root->AverageStructuralDamage(), hood->StructuralDamage() / 2.0f, 1e-6f);
    // Asked from Hood, the search covers its own subtree, so the siblings do not lower the value.
    EXPECT_NEAR(hood->AverageStructuralDamage(), hood->StructuralDamage(), 1e-6f);
}

TEST_F(CrumplerTest, PartsInheritFromTheNearestAncestorWithABodyUnlessTheyOverride) {
    auto* master = prop(
        nullptr,
        [](SpyCrumpler& s) {
            s.Hardness = 5.0f;
            s.MaxVertexMov = 0.2f;
            s.RandomFactorDeformation = 0.3f;
            s.DeformationsScale = {1, 2, 1};
            s.DeformMeshCollider = true;
            s.RecalculateNormals = false;
            s.MaxDeformationRadius = 0.7f;
            s.LimitDeformationToMeshBounds = false;
        },
        nullptr, "Car");
    // Added before the parts below are attached, since they look for their master and take over
    // its values during set-up.
    master->gameObject()->addComponent<engine::Rigidbody>();
    // A Crumpler without a body in between is passed over.
    auto* middle = prop(
        nullptr, [](SpyCrumpler& s) { s.Hardness = 9.0f; }, master->gameObject(), "Frame");
    auto* part = prop(grid(), {}, middle->gameObject(), "Door");
    auto* own = prop(
        grid(), [](SpyCrumpler& s) { s.OverrideMaster = true; }, middle->gameObject(), "Hood");

    EXPECT_EQ(part->FindMaster(), master);
    EXPECT_EQ(middle->FindMaster(), master);
    EXPECT_EQ(master->FindMaster(), nullptr) << "a part with its own body is its own master";
    // The value 5 comes from the object with the body; 9 would mean that the nearer Crumpler had
    // been used.
    EXPECT_FLOAT_EQ(part->Hardness, 5.0f);
    EXPECT_FLOAT_EQ(part->MaxVertexMov, 0.2f);
    EXPECT_FLOAT_EQ(part->RandomFactorDeformation, 0.3f);
    EXPECT_EQ(part->DeformationsScale, Vector3(1, 2, 1));
    EXPECT_TRUE(part->DeformMeshCollider);
    EXPECT_FALSE(part->RecalculateNormals);
    EXPECT_FLOAT_EQ(part->MaxDeformationRadius, 0.0f) << "not inherited";
    EXPECT_TRUE(part->LimitDeformationToMeshBounds) << "not inherited";
    // This part has the same ancestors, but the override keeps its own defaults.
    EXPECT_FLOAT_EQ(own->Hardness, 1.0f);
    EXPECT_TRUE(own->RecalculateNormals);

    auto* loose = prop(grid(), {}, nullptr, "Loose");
    EXPECT_EQ(loose->FindMaster(), nullptr);
    EXPECT_FLOAT_EQ(loose->Hardness, 1.0f);
}

TEST_F(CrumplerTest, TheMeshColliderFollowsTheDentsOnlyWhenAskedTo) {
    auto make = [&](bool follow) {
        auto obj = std::make_unique<GameObject>(follow ? "Follows" : "Keeps");
        obj->addComponent<MeshFilter>()->setSharedMesh(grid());
        auto* mc = obj->addComponent<engine::MeshCollider>();
        auto* c = obj->addComponent<SpyCrumpler>();
        c->DeformMeshCollider = follow;
        c->LimitDeformationToMeshBounds = false;
        world.attach(std::move(obj));
        // The world owns the object by now, so both pointers are borrowed from it.
        return std::make_pair(c, mc);
    };
    auto [follows, followsCollider] = make(true);
    follows->Deform({0, 0, 0}, {0, -0.4f, 0});
    frame();
    // The collider holds the very mesh that is rendered, not a copy, so both change with one
    // update.
    EXPECT_EQ(followsCollider->sharedMesh(), follows->DeformedMesh());
    EXPECT_EQ(follows->DeformedMesh()->uploadCount(), 1) << "one upload serves renderer and collider";

    auto [keeps, keepsCollider] = make(false);
    // Puts the deformed copy into the collider by hand. Without the follow option the component
    // must take it out again, or the collider would change shape with the dents.
    keepsCollider->setSharedMesh(keeps->DeformedMesh());
    keeps->Deform({0, 0, 0}, {0, -0.4f, 0});
    frame();
    ASSERT_NE(keepsCollider->sharedMesh(), nullptr);
    EXPECT_NE(keepsCollider->sharedMesh(), keeps->DeformedMesh());
    // What the collider gets in its place is the undented shape from the cache entry.
    EXPECT_EQ(keepsCollider->sharedMesh()->vertices(), keeps->CacheEntry()->Vertices);
    EXPECT_EQ(keepsCollider->sharedMesh()->triangles(), keeps->CacheEntry()->Triangles);
}

TEST_F(CrumplerTest, AChangedMeshFilterReferenceGetsANewWorkingCopy) {
    auto* c = prop(grid(2.0f, 10), [](SpyCrumpler& s) { s.LimitDeformationToMeshBounds = false; });
    // Left pending on purpose: the reference changes before this dent has reached its mesh.
    c->Deform({0, 0, 0}, {0, -0.5f, 0});
    auto* other = world.createObject("Other")->addComponent<MeshFilter>();
    auto box = engine::meshes::box({1, 1, 1}, 2, 2, 2);
    other->setSharedMesh(box);
    c->meshFilter = other;
    // This call has to notice the new reference and build its working data from the box. Indices
    // and sizes taken from the old grid would not fit the new mesh.
    c->Deform({0, 0.5f, 0}, {0, -0.3f, 0});
    EXPECT_EQ(c->DeformedMeshFilter().get(), other);
    EXPECT_EQ(c->CacheEntry(), MeshCache::GetMeshCache(box));
    EXPECT_EQ(c->DeformedVertices().size(), box->vertices().size());
    frame();  // the pending update now serves the new copy
    EXPECT_EQ(other->renderMesh()->vertices(), c->DeformedVertices());
    // A mesh filter that is gone leaves nothing to deform.
    world.destroy(other->gameObject());
    // A tick runs between the destruction and the next hit, so Deform meets a filter that has
    // already gone.
    frame();
    c->Deform({0, 0, 0}, {0, -0.5f, 0});
    // The reference to the destroyed filter reads as empty, and Deform lets go of its working copy
    // without following it.
    EXPECT_EQ(c->DeformedMesh(), nullptr);
}

}  // namespace

namespace {

// Each dent moves exactly the vertices that lay within its radius before it, found the
// way a scan of every vertex finds them: small dents on a fresh mesh, dents on a mesh whose
// vertices have already travelled far from their rest places, dents wider than the mesh,
// and points outside it. (Deform looks vertices up in a grid over the rest pose.)
TEST_F(CrumplerTest, EachDentMovesExactlyTheVerticesWithinItsRadius) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        float forceScale;  // the dent radius is the force's size here (hardness 1, unit scale)
        bool limit;
    };
    const Case cases[] = {
        {"sphere, small dents", engine::meshes::sphere(1.0f, 40, 30), 0.15f, true},
        {"box, dents of every size, vertices pushed far", engine::meshes::box({2, 1, 3}, 12, 6, 16), 1.2f,
         false},
        {"flat grid, pushed through itself", CrumplerTest::grid(2.0f, 60), 0.6f, false},
    };
    for (const Case& k : cases) {
        auto* c = prop(k.mesh, [&](SpyCrumpler& s) {
            s.LimitDeformationToMeshBounds = k.limit;
            s.RandomFactorDeformation = 0.3f;
        });
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        size_t moved = 0;
        for (int hit = 0; hit < 300; ++hit) {
            const Vector3 point{u(rng) * 1.6f, u(rng) * 1.2f, u(rng) * 2.0f};
            const Vector3 force =
                Vector3{u(rng), u(rng), u(rng)} * (k.forceScale * (hit % 7 == 0 ? 3.0f : 1.0f));
            const float r = force.magnitude();
            std::vector<int> expected;
            const std::vector<Vector3> before = c->DeformedVertices();
            for (size_t i = 0; i < before.size(); ++i) {
                const float dx = before[i].x - point.x, dy = before[i].y - point.y,
                            dz = before[i].z - point.z;
                if (dx * dx + dy * dy + dz * dz <= r * r) expected.push_back(static_cast<int>(i));
            }
            c->Deform(point, force);
            if (r < 0.025f) continue;  // too small to dent: the last dent's list stays
            ASSERT_EQ(c->DeformedVerticesIndex(), expected) << k.name << ", hit " << hit;
            moved += expected.size();
            if (hit % 25 == 0) frame();
        }
        EXPECT_GT(moved, 300u) << k.name;  // the dents did reach vertices
        c->gameObject()->setActive(false);
    }
}

TEST_F(CrumplerTest, HooksReachTheStageLogicWithoutDenting) {
    game::registerAllComponents();
    auto* c = prop(grid());
    const engine::MethodInfo* m =
        engine::ComponentRegistry::instance().find("Crumpler")->method("GivePlayerMoney");
    ASSERT_NE(m, nullptr);
    engine::LoadContext ctx;
    m->bind(engine::FieldValue(), ctx)(*c);
    EXPECT_EQ(c->stageCalls, 1);
    EXPECT_EQ(movedCount(*c), 0);
    EXPECT_FALSE(c->ApplyingChanges());
}

}  // namespace
