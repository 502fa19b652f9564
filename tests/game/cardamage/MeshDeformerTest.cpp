#include "game/registry/AllComponents.h"
#include "game/world/MeshDeformer.h"
#include "platform/core/World.h"
#include "platform/math/Quaternion.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/VectorNear.h"
#include "tests/support/Watched.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using engine::Vector3;

namespace {

// A car root with a rigid body and a flat 1 x 1 m body panel of 11 x 11 vertices (spacing 0.1)
// lying in the car's XZ plane, centred on the car's origin.
class MeshDeformerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        car = world.createObject("Car");
        rb = car->addComponent<engine::Rigidbody>();
        rb->setUseGravity(false);
        auto* box = car->addComponent<engine::BoxCollider>();
        engine::GameObject* body = world.createObject("Body", car);
        filter = body->addComponent<engine::MeshFilter>();
        auto mesh = std::make_shared<engine::Mesh>("panel");
        std::vector<Vector3> v;
        std::vector<int> t;
        for (int z = 0; z <= 10; ++z)
            for (int x = 0; x <= 10; ++x) v.push_back({-0.5f + 0.1f * x, 0.0f, -0.5f + 0.1f * z});
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x) {
                int a = z * 11 + x;
                t.insert(t.end(), {a, a + 11, a + 1, a + 1, a + 11, a + 12});
            }
        mesh->setVertices(v);
        mesh->setTriangles(t);
        filter->setSharedMesh(mesh);
        // Configured before it activates, as a scene would.
        car->setActive(false);
        deformer = car->addComponent<game::MeshDeformer>();
        deformer->meshes = {filter};
        deformer->colliders = {box};
        deformer->dmgImpact = 1.0f;
        deformer->deformationArea = 0.5f;
        deformer->maxDistortion = 1.0f;
        car->setActive(true);
        world.tick(0.0f);  // start
    }
    static engine::Collision hit(Vector3 point, Vector3 normal, Vector3 relativeVelocity) {
        engine::Collision c;
        c.relativeVelocity = relativeVelocity;
        c.contacts.push_back({point, normal});
        return c;
    }
    // The vertex of the panel at local grid point (x, z), indices 0..10.
    Vector3 vertex(int x, int z) { return filter->mesh()->vertices()[static_cast<size_t>(z * 11 + x)]; }
    void step() { world.tick(world.time().fixedDeltaTime()); }

    engine::World world;
    engine::GameObject* car = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::MeshFilter* filter = nullptr;
    game::MeshDeformer* deformer = nullptr;
};

TEST_F(MeshDeformerTest, TwoCollisionsInOneStepMakeOneDentAtTheirMean) {
    deformer->onContactBegin(hit({0.2f, 0, 0}, {0, 1, 0}, {0, -20, 0}));
    deformer->onContactBegin(hit({-0.2f, 0, 0}, {0, 1, 0}, {0, -40, 0}));
    EXPECT_EQ(deformer->ImpactSum(), 2);
    step();
    EXPECT_EQ(deformer->ImpactSum(), 0);
    // Mean point (0, 0, 0), mean velocity (0, -30, 0): W = (0, -0.6, 0). At the point k = 1.
    EXPECT_NEAR(vertex(5, 5).y, -0.6f, 1e-4f);
    // 0.3 away: k = (2 * 0.5 - 0.3) / (2 * 0.5) = 0.7.
    EXPECT_NEAR(vertex(8, 5).y, -0.42f, 1e-4f);
    // 0.5 away (squared 0.25, inside the area): k = 0.5.
    EXPECT_NEAR(vertex(10, 5).y, -0.3f, 1e-4f);
    // At the corner, squared distance 0.5 is not below the area: untouched.
    EXPECT_FLOAT_EQ(vertex(0, 0).y, 0.0f);
}

TEST_F(MeshDeformerTest, SlowMeanImpactLeavesTheBodyButEmptiesTheGathering) {
    // Both collisions count (relative speed squared 4 > 3), but their velocities average to nothing.
    deformer->onContactBegin(hit({0, 0, 0}, {0, 1, 0}, {0, -2, 0}));
    deformer->onContactBegin(hit({0, 0, 0}, {0, 1, 0}, {0, 2, 0}));
    step();
    EXPECT_EQ(deformer->ImpactSum(), 0);
    EXPECT_FLOAT_EQ(vertex(5, 5).y, 0.0f);
    // Exactly at the threshold (1.5 squared length) nothing happens either.
    deformer->onContactBegin(hit({0, 0, 0}, {0, 1, 0}, {0, -std::sqrt(1.5f), 0}));
    step();
    EXPECT_FLOAT_EQ(vertex(5, 5).y, 0.0f);
}

TEST_F(MeshDeformerTest, WhichContactsCount) {
    struct Case {
        const char* what;
        Vector3 carVelocity;
        Vector3 relative;
        bool counts;
    } cases[] = {
        {"slow contact, car drives into the surface", {0, -1, 0}, {0, 1, 0}, true},
        {"fast contact, car not driving into it", {0, 0, 0}, {0, -2, 0}, true},
        {"slow contact, car moving along the surface", {1, 0, 0}, {0, 1, 0}, false},
        {"relative speed squared exactly 3", {0, 0, 0}, {0, -std::sqrt(3.0f), 0}, false},
    };
    for (const auto& c : cases) {
        rb->setVelocity(c.carVelocity);
        // The normal points into the car: from the ground up.
        deformer->onContactBegin(hit({0, 0, 0}, {0, 1, 0}, c.relative));
        EXPECT_EQ(deformer->ImpactSum(), c.counts ? 1 : 0) << c.what;
        step();
    }
}

TEST_F(MeshDeformerTest, RepeatedHitsNeverPushAVertexPastMaxDistortion) {
    deformer->maxDistortion = 0.25f;
    for (int i = 0; i < 20; ++i) {
        deformer->onContactBegin(hit({0.05f, 0, 0.05f}, {0, 1, 0}, {3, -30, 1}));
        step();
    }
    for (int z = 0; z <= 10; ++z)
        for (int x = 0; x <= 10; ++x) {
            Vector3 rest{-0.5f + 0.1f * x, 0.0f, -0.5f + 0.1f * z};
            EXPECT_LE(Vector3::distance(vertex(x, z), rest), 0.25f + 1e-4f) << x << "," << z;
        }
    EXPECT_NEAR(Vector3::distance(vertex(5, 5), {0, 0, 0}), 0.25f, 1e-4f);
}

TEST_F(MeshDeformerTest, ImpactsAreKeptInTheCarsSpaceUntilTheStep) {
    deformer->onContactBegin(hit({0.3f, 0, 0}, {0, 1, 0}, {0, -30, 0}));
    car->transform().setPosition({4, 0, 0});  // the car moves before the step
    step();
    EXPECT_NEAR(vertex(8, 5).y, -0.6f, 1e-4f);  // the dent lands where the car was hit
    EXPECT_FLOAT_EQ(vertex(0, 5).y, 0.0f);      // 0.8 from it: out of reach
}

TEST_F(MeshDeformerTest, FasterCarDentsDeeperAndSwitchingOffRestoresTheBody) {
    deformer->maxDistortion = 10.0f;
    rb->setVelocity({0, 0, 5});  // gain 1 + 0.2 * 5 = 2
    deformer->onContactBegin(hit({0, 0, 0}, {0, 1, 0}, {0, -10, 0}));
    step();
    float speedNow = rb->velocity().magnitude();
    EXPECT_NEAR(vertex(5, 5).y, -0.2f * (1.0f + 0.2f * speedNow), 1e-3f);
    EXPECT_LT(vertex(5, 5).y, -0.3f);

    car->setActive(false);
    EXPECT_FLOAT_EQ(vertex(5, 5).y, 0.0f);
    car->setActive(true);
    rb->setVelocity({0, 0, 0});
    deformer->onContactBegin(hit(car->transform().position(), {0, 1, 0}, {0, -10, 0}));
    step();
    EXPECT_NEAR(vertex(5, 5).y, -0.2f, 1e-3f) << "the rest shape was taken anew, undented";
}

TEST_F(MeshDeformerTest, EmptyListsSwitchItOff) {
    deformer->colliders.clear();
    deformer->onContactBegin(hit({0, 0, 0}, {0, 1, 0}, {0, -30, 0}));
    EXPECT_EQ(deformer->ImpactSum(), 0);
    step();
    EXPECT_FLOAT_EQ(vertex(5, 5).y, 0.0f);
}

TEST_F(MeshDeformerTest, GatheredSumsAreWatchedInTheCarsSpace) {
    // Turned a quarter about Y and moved: world +X is the car's +Z, world -Z its +X.
    car->transform().setPosition({10, 0, 0});
    car->transform().setRotation(engine::Quaternion::euler(0, 90, 0));
    game::registerAllComponents();
    auto watched = [&](const char* field) {
        return testing_support::watched(*deformer, "MeshDeformer", field);
    };
    deformer->onContactBegin(hit({10, 0, -0.25f}, {0, 1, 0}, {20, 0, 0}));  // local (0.25, 0, 0)
    deformer->onContactBegin(hit({10.5f, 0, 0}, {0, 1, 0}, {0, 0, -10}));   // local (0, 0, 0.5)
    auto vec = [&](const char* field) {
        Vector3 v{NAN, NAN, NAN};
        std::sscanf(watched(field).c_str(), "[%f,%f,%f]", &v.x, &v.y, &v.z);
        return v;
    };
    EXPECT_EQ(watched("impactSum"), "2");
    EXPECT_VEC3_NEAR(vec("impactSumPosition"), Vector3(0.25f, 0, 0.5f), 1e-5f);
    EXPECT_VEC3_NEAR(vec("impactSumVelocity"), Vector3(10, 0, 20), 1e-4f);
    step();
    EXPECT_VEC3_NEAR(vec("impactSumPosition"), Vector3(0, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(vec("impactSumVelocity"), Vector3(0, 0, 0), 0.0f);
}

TEST_F(MeshDeformerTest, ACarModelWithoutItsDentValuesDoesNotDent) {
    // The values come with each car model; one left without them stays whole.
    car->setActive(false);
    auto* bare = car->addComponent<game::MeshDeformer>();
    bare->meshes = {filter};
    bare->colliders = {car->getComponent<engine::BoxCollider>()};
    deformer->setEnabled(false);
    car->setActive(true);
    world.tick(0.0f);
    bare->onContactBegin(hit({0, 0, 0}, {0, 1, 0}, {0, -40, 0}));
    step();
    EXPECT_EQ(bare->ImpactSum(), 0) << "the hit was gathered and used";
    int moved = 0;
    for (int z = 0; z <= 10; ++z)
        for (int x = 0; x <= 10; ++x) moved += vertex(x, z).y != 0.0f;
    EXPECT_EQ(moved, 0);
}

}  // namespace
