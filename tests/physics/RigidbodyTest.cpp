// Rigid bodies: resting, forces in every mode, point velocity, constraints, teleports.
#include "platform/core/Log.h"
#include "tests/physics/PhysicsFixture.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BoxDroppedOnGroundRestsOnItsTop) {
    ground();
    // The start is off centre in X and Z so that sideways drift during the fall or the landing
    // shows up in the checks below.
    GameObject* b = box("Box", {0.3f, 3.0f, -0.2f}, {1, 1, 1}, 2.0f);
    simulate(3.0f);
    const Vector3 p = b->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);  // ground top at 0, half a box above it
    EXPECT_NEAR(p.x, 0.3f, 0.01f);
    EXPECT_NEAR(p.z, -0.2f, 0.01f);
    EXPECT_LT(b->getComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
    // Landing flat must not tip the box. The small allowance is for what the contact solver leaves
    // behind.
    EXPECT_LT(Quaternion::angle(b->transform().rotation(), Quaternion::identity()), 1.0f);
}

// Each shape should rest with its lowest point on the ground at y = 0, so the expected height of
// the origin depends on radius, direction, scale and collider offset.
TEST_F(PhysicsTest, ShapesRestAtTheirExtents) {
    ground();
    GameObject* ballObj = ball("Ball", {-6, 2, 0}, 0.3f, 1.0f);
    GameObject* capsule = object("Capsule", {-3, 2, 0});
    auto* cc = capsule->addComponent<CapsuleCollider>();
    cc->setDirection(CapsuleCollider::Z);
    cc->setRadius(0.25f);
    cc->setHeight(2.0f);
    // Lying along Z the capsule could roll away. With rotation frozen it stays put and rests at
    // its radius, 0.25.
    capsule->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* scaled = box("Scaled", {0, 3, 0}, {1, 1, 1}, 1.0f);
    // Set after the collider was added, so the shape must pick up the later scale: half of 1 x 0.5
    // gives a rest height of 0.25.
    scaled->transform().setLocalScale({2, 0.5f, 2});  // 0.5 tall
    GameObject* offset = object("Offset", {3, 2, 0});
    auto* oc = offset->addComponent<BoxCollider>();
    // The box reaches from 0.5 to 1.5 above the object's origin, so with its underside on the
    // ground the origin ends up at -0.5.
    oc->setCenter({0, 1, 0});
    offset->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    simulate(3.0f);
    const std::pair<GameObject*, float> cases[] = {
        {ballObj, 0.3f}, {capsule, 0.25f}, {scaled, 0.25f}, {offset, -0.5f}};
    for (const auto& [o, y] : cases) EXPECT_NEAR(o->transform().position().y, y, 0.03f) << o->name();
}

TEST_F(PhysicsTest, ScalingAtRunTimeRebuildsShapes) {
    ground();
    GameObject* car = box("Car", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    // The part has no Rigidbody of its own, so its collider becomes a second shape of the car's
    // body.
    GameObject* part = box("Part", {2, 0.5f, 0}, {1, 1, 1}, 0.0f, car);
    simulate(1.0f);
    ASSERT_NEAR(car->transform().position().y, 0.5f, 0.03f);
    // At this moment the doubled box reaches down to y = -0.5, into the ground. The rebuilt shape
    // has to be pushed out until the centre is at 1.0, half its new height.
    car->transform().setLocalScale({2, 2, 2});  // grown: twice as tall, the part twice as far out
    simulate(2.0f);
    EXPECT_NEAR(car->transform().position().y, 1.0f, 0.04f);
    EXPECT_NEAR(part->getComponent<BoxCollider>()->bounds().min().y, 0.0f, 0.04f);
    // The part started 2 m from the car, so the doubled scale puts it at 4 m. A shape built from
    // the old scale would still be at 2 m.
    EXPECT_NEAR(part->getComponent<BoxCollider>()->bounds().center.x - car->transform().position().x, 4.0f,
                0.05f);
}

TEST_F(PhysicsTest, SameSceneSameSteps) {
    // Two worlds built and stepped alike end bit for bit alike.
    auto run = [](World& w) {
        GameObject* g = w.createObject("Ground");
        g->addComponent<BoxCollider>()->setSize({20, 1, 20});
        std::vector<GameObject*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* o = w.createObject(std::string("B").append(std::to_string(i)));
            // Staggers the bodies so that they fall onto each other and make many contacts. Body
            // 5, for example, starts at (-0.3, 5.0, 0.6).
            o->transform().setPosition({static_cast<float>(i % 4) * 0.7f - 1.0f,
                                        1.0f + static_cast<float>(i) * 0.8f,
                                        static_cast<float>(i % 3) * 0.3f});
            o->transform().setRotation(
                Quaternion::euler(static_cast<float>(i) * 13.0f, static_cast<float>(i) * 7.0f, 0));
            if (i % 2)
                o->addComponent<SphereCollider>()->setRadius(0.4f);
            else
                o->addComponent<BoxCollider>()->setSize({0.8f, 0.5f, 0.6f});
            o->addComponent<Rigidbody>();
            bodies.push_back(o);
        }
        // 150 ticks of 0.02 are three seconds, long enough for the highest body, from y = 9.8, to
        // land.
        for (int s = 0; s < 150; ++s) w.tick(0.02f);
        std::vector<float> state;
        for (GameObject* o : bodies) {
            Vector3 p = o->transform().position();
            Quaternion q = o->transform().rotation();
            // Seven floats per body, position and then rotation. The height check at the end
            // relies on this layout.
            state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return state;
    };
    World a, b;
    const auto sa = run(a), sb = run(b);
    ASSERT_EQ(sa.size(), sb.size());
    // Compared exactly on purpose: a tolerance would hide the small differences that grow into
    // different piles over time.
    for (size_t i = 0; i < sa.size(); ++i) EXPECT_EQ(sa[i], sb[i]) << i;
    // And the pile came to rest above the ground.
    for (size_t i = 1; i < sa.size(); i += 7) EXPECT_GT(sa[i], 0.1f);
}

TEST_F(PhysicsTest, FallFollowsGravityUntilImpact) {
    GameObject* b = ball("Ball", {0, 10, 0}, 0.5f, 1.0f);
    simulate(1.0f);
    // Semi-implicit Euler: y = y0 - g·dt²·n(n+1)/2 after n steps.
    const float dt = 0.02f, n = 50.0f, g = 9.81f;
    // With 50 steps the drop is 9.81 · 0.0004 · 1275 ≈ 5.003. The continuous formula gives 4.905,
    // so the 1e-3 tolerance pins down the integration scheme and not just free fall in general.
    EXPECT_NEAR(b->transform().position().y, 10.0f - g * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(b->getComponent<Rigidbody>()->velocity().y, -g * 1.0f, 1e-3f);
    // No gravity: it stays put.
    b->getComponent<Rigidbody>()->setUseGravity(false);
    // Switching gravity off does not remove the speed already gained. Without this line the ball
    // would go on falling at 9.81 m/s.
    b->getComponent<Rigidbody>()->setVelocity(Vector3::zero());
    const float y = b->transform().position().y;
    simulate(0.5f);
    EXPECT_NEAR(b->transform().position().y, y, 1e-5f);
}

// The expected change is the difference in velocity across the single step after the force was
// added.
struct ForceCase {
    ForceMode mode;
    Vector3 amount;
    float mass;
    Vector3 expectedChange;
};

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirLaws) {
    const float dt = 0.02f;
    const ForceCase cases[] = {
        {ForceMode::Impulse, {8, 0, 0}, 4.0f, {2, 0, 0}},  // m·v on mass m changes v by v
        {ForceMode::Impulse, {0, 0, -3}, 1.5f, {0, 0, -2}},
        {ForceMode::VelocityChange, {3, 0, 1}, 4.0f, {3, 0, 1}},  // ignores mass
        {ForceMode::VelocityChange, {3, 0, 1}, 40.0f, {3, 0, 1}},
        {ForceMode::Force, {100, 0, 0}, 5.0f, {100 / 5.0f * dt, 0, 0}},  // F/m over one step
        {ForceMode::Acceleration, {0, 0, 7}, 9.0f, {0, 0, 7 * dt}},      // a over one step, any mass
    };
    int i = 0;
    for (const auto& c : cases) {
        // Earlier balls stay in the world and keep moving. With 3 m between the starting points
        // they do not meet during the few steps of this test.
        GameObject* o = ball("Ball" + std::to_string(i), {static_cast<float>(i) * 3.0f, 5, 0}, 0.5f, c.mass);
        auto* rb = o->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        // A starting velocity other than zero tells a force that adds to the velocity from one
        // that replaces it.
        rb->setVelocity({1, 0, 0});
        step();
        const Vector3 before = rb->velocity();
        rb->addForce(c.amount, c.mode);
        // Forces act in the next step, not at once.
        EXPECT_EQ(rb->velocity(), before) << "case " << i;
        step();
        const Vector3 change = rb->velocity() - before;
        EXPECT_NEAR(change.x, c.expectedChange.x, 1e-4f) << "case " << i;
        EXPECT_NEAR(change.y, c.expectedChange.y, 1e-4f) << "case " << i;
        EXPECT_NEAR(change.z, c.expectedChange.z, 1e-4f) << "case " << i;
        // And only once.
        step();
        // Another step with no new force must leave the velocity where it was. If the force were
        // not cleared after use, the Force case would gain its 0.4 m/s again.
        EXPECT_NEAR((rb->velocity() - before - change).magnitude(), 0.0f, 1e-4f) << "case " << i;
        ++i;
    }
}

TEST_F(PhysicsTest, PointVelocityOfSpinningBodyMatchesItsMotion) {
    GameObject* o = box("Spinner", {0, 5, 0}, {2, 0.5f, 1}, 3.0f);
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    // Drag would slow the spin during the step and spoil the comparison with exactly 2 rad/s.
    rb->setAngularDrag(0.0f);
    rb->setVelocity({0.5f, 0, 0});
    rb->setAngularVelocity({0, 2, 0});
    step();
    // w × r: spinning about +Y at 2 rad/s, the point 1 m along +X moves along −Z.
    const Vector3 com = rb->worldCenterOfMass();
    const Vector3 atX = com + Vector3{1, 0, 0};
    Vector3 pv = rb->getPointVelocity(atX);
    // The body's own 0.5 m/s along X is added to the spin part, so the total is (0.5, 0, -2).
    EXPECT_NEAR(pv.x, 0.5f, 1e-3f);
    EXPECT_NEAR(pv.z, -2.0f, 1e-3f);
    // The reported point velocity is how a point fixed on the body actually moves.
    const Vector3 local = o->transform().inverseTransformPoint(atX);
    const Vector3 before = o->transform().transformPoint(local);
    const Vector3 predicted = rb->getPointVelocity(before);
    step();
    const Vector3 moved = (o->transform().transformPoint(local) - before) / 0.02f;
    // In one step the body turns 0.04 rad, so the straight line between the two positions is about
    // 0.02 rad off the starting direction. At 2 m/s that is 0.04 m/s, just inside the tolerance.
    EXPECT_NEAR((moved - predicted).magnitude(), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, CentreOfMassDefaultsToCollidersAndCanBeSet) {
    GameObject* root = object("Body", {0, 5, 0});
    auto* rb = root->addComponent<Rigidbody>();
    rb->setUseGravity(false);
    // Added after the Rigidbody, so the centre of mass must follow colliders that arrive later.
    root->addComponent<BoxCollider>()->setCenter({1, 0, 0});
    EXPECT_NEAR((rb->centerOfMass() - Vector3{1, 0, 0}).magnitude(), 0.0f, 1e-4f);
    // Two equal boxes: the middle.
    GameObject* child = object("Part", {0, 5, 2}, root);
    child->addComponent<BoxCollider>();
    root->getComponent<BoxCollider>()->setCenter({0, 0, 0});
    EXPECT_NEAR((rb->centerOfMass() - Vector3{0, 0, 1}).magnitude(), 0.0f, 1e-4f);
    // A value set by hand replaces the one computed from the colliders, and the pushes below are
    // aimed relative to it.
    rb->setCenterOfMass({0, -1, 0});
    EXPECT_EQ(rb->centerOfMass(), (Vector3{0, -1, 0}));
    // A push through the centre of mass does not turn the body.
    rb->addForceAtPosition({10, 0, 0}, rb->worldCenterOfMass(), ForceMode::Impulse);
    step(3);
    EXPECT_LT(rb->angularVelocity().magnitude(), 1e-4f);
    EXPECT_GT(rb->velocity().x, 0.1f);
    // Off the centre it does.
    rb->addForceAtPosition({10, 0, 0}, rb->worldCenterOfMass() + Vector3{0, 0, 1}, ForceMode::Impulse);
    // The lever (0, 0, 1) crossed with the impulse (10, 0, 0) gives (0, 10, 0), a turn about +Y.
    step();
    EXPECT_GT(rb->angularVelocity().magnitude(), 0.1f);
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
    GameObject* o = box("Box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    auto* rb = o->getComponent<Rigidbody>();
    rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->setVelocity({1, 3, 0});
    // Pushes on all three axes at once, and gravity and the 3 m/s upwards both act on the frozen Y
    // axis, so a leak on one of them would show.
    rb->addTorque({5, 5, 5}, ForceMode::Impulse);
    simulate(0.5f);
    EXPECT_NEAR(o->transform().position().y, 5.0f, 1e-4f);
    // X is left free: half a second at 1 m/s gives about 0.5. This shows that the constraints do
    // not stop the whole body.
    EXPECT_GT(o->transform().position().x, 0.4f);
    EXPECT_LT(Quaternion::angle(o->transform().rotation(), Quaternion::identity()), 0.01f);
}

TEST_F(PhysicsTest, PoseSetByCodeTeleportsAndKeepsVelocity) {
    GameObject* o = ball("Ball", {0, 5, 0}, 0.5f, 1.0f);
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({2, 0, 0});
    step(5);
    EXPECT_NEAR(o->transform().position().x, 0.2f, 1e-4f);
    // Written to the transform and not to the Rigidbody. The next step has to notice the new pose
    // and move the body there before it integrates.
    o->transform().setPosition({10, 1, 0});
    step();
    // The new position plus one step of the old velocity: 10 + 2 · 0.02.
    EXPECT_NEAR(o->transform().position().x, 10.04f, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, SettingVelocityWakesASleepingBody) {
    ground();
    GameObject* o = box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    auto* rb = o->getComponent<Rigidbody>();
    simulate(4.0f);
    // Fatal if it fails, since waking proves nothing for a body that was not asleep.
    ASSERT_TRUE(rb->isSleeping());
    rb->setVelocity({3, 0, 0});
    step(5);
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_GT(o->transform().position().x, 0.1f);
}

TEST_F(PhysicsTest, SleepingBodiesWakeWhenTheirSupportMovesOrGoes) {
    GameObject* shelf = box("Shelf", {0, 2, 0}, {3, 0.2f, 3});
    // The shelf's top is at 2.1, so at 2.6 the box already touches it and can settle and fall
    // asleep soon.
    GameObject* a = box("A", {0, 2.6f, 0}, {1, 1, 1}, 1.0f);
    GameObject* lift = box("Lift", {5, 2, 0}, {3, 0.2f, 3});
    GameObject* b = box("B", {5, 2.6f, 0}, {1, 1, 1}, 1.0f);
    simulate(4.0f);
    ASSERT_TRUE(a->getComponent<Rigidbody>()->isSleeping());
    ASSERT_TRUE(b->getComponent<Rigidbody>()->isSleeping());
    shelf->setActive(false);  // an opened gate, a collected pickup
    // A static collider moved by its transform. Its top drops from 2.1 to 1.1, so B must wake and
    // land at 1.6.
    lift->transform().setPosition({5, 1, 0});
    simulate(1.0f);
    // There is no ground in this scene. One second of free fall takes A about 5 m down, well below
    // zero, while a body still asleep would hang at 2.6.
    EXPECT_LT(a->transform().position().y, 0.0f);
    EXPECT_NEAR(b->transform().position().y, 1.6f, 0.03f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
    ground();
    GameObject* pusher = box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1.0f);
    pusher->getComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    simulate(0.2f);
    for (int i = 0; i < 50; ++i) {
        // 0.04 m per 0.02 s step is 2 m/s, and 50 steps bring the pusher from -2 to 0. It meets
        // the crate halfway, after closing the 1 m gap between their faces.
        pusher->transform().translate({0.04f, 0, 0});
        step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4f);  // exactly where code put it
    // The pusher's front face ends at 0.5, so a crate that was not passed through has its centre
    // near 1.0 or beyond.
    EXPECT_GT(crate->transform().position().x, 0.8f);            // pushed out of the way
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichCollidersCollide) {
    layers::setName(20, "Ghosts");
    // The ground keeps its default layer 0, so this one pair decides whether things on layer 20
    // can stand on it.
    layers::setCollides(20, 0, false);
    ground();
    GameObject* ghost = ball("Ghost", {-3, 1, 0}, 0.5f, 1.0f);
    ghost->setLayer(20);
    spy(ghost);
    // A compound body whose lower child is a ghost: it rests on its other child.
    GameObject* body = object("Body", {3, 2, 0});
    body->addComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    box("Top", {3, 2, 0}, {1, 1, 1}, 0.0f, body);
    // The leg reaches 1.5 m below the body's origin. If it collided, the body would stop at 1.5
    // instead of 0.5.
    GameObject* leg = box("Leg", {3, 1.0f, 0}, {0.5f, 1, 0.5f}, 0.0f, body);
    leg->setLayer(20);
    simulate(2.0f);
    EXPECT_LT(ghost->transform().position().y, -5.0f);  // fell through the ground
    EXPECT_TRUE(filter("Ghost", "Ground").empty());
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.03f);  // the box, not the leg, stands on the ground
    // The base fixture does not reset layers, so the test does it here. The checks above are
    // EXPECT and do not return early, which makes sure this line is reached.
    layers::resetToDefaults();
}

TEST_F(PhysicsTest, DragSlowsBodies) {
    GameObject* o = ball("Ball", {0, 5, 0}, 0.5f, 1.0f);
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setDrag(1.0f);
    rb->setVelocity({10, 0, 0});
    step();
    // Drag divides the speed by 1 + drag · dt = 1.02, which gives about 9.804. The tolerance is
    // wide enough to accept the first-order form 10 · (1 - 0.02) = 9.8 as well.
    EXPECT_NEAR(rb->velocity().x, 10.0f / 1.02f, 0.01f);
}

// Masses set by code are held to the range the solver carries: a 3e38 kg body turned NaN on its
// second step and 1e10 kg sank through static ground.
TEST_F(PhysicsTest, MassIsClampedToTheRangeTheSolverCarries) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float set, mass;
    } cases[] = {{3e38f, Rigidbody::kMaxMass},
                 {1e10f, Rigidbody::kMaxMass},
                 {0.0f, Rigidbody::kMinMass},
                 {-5.0f, Rigidbody::kMinMass},
                 {nan, 7.0f},
                 {250.0f, 250.0f}};
    for (const auto& c : cases) {
        auto* rb = object("B", {0, 0, 0})->addComponent<Rigidbody>();
        rb->setMass(7.0f);
        rb->setMass(c.set);
        EXPECT_EQ(rb->mass(), c.mass) << c.set;
    }
    ground();
    GameObject* heavy = box("Heavy", {0, 2, 0}, {1, 1, 1}, 1.0f);
    heavy->getComponent<Rigidbody>()->setMass(3e38f);
    simulate(2.0f);
    const Vector3 p = heavy->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "rests on the static ground";
}

// Bodies piled at one place would pair every one with every other (400: 79 800 pairs, each with
// its contact points; 10 000 took the process down): the broadphase keeps at most its budget of
// pairs and says so once.
TEST_F(PhysicsTest, BodiesPiledAtOnePlaceKeepAtMostThePairBudget) {
    log::clearRecent();
    ground();
    for (int i = 0; i < 400; ++i) box("B" + std::to_string(i), {0, 1, 0}, {1, 1, 1}, 1.0f);
    const auto t0 = std::chrono::steady_clock::now();
    step(3);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 20.0);
    const PhysicsStats s = physics().stats();
    EXPECT_GT(s.overlappingPairs, PhysicsWorld::kMaxOverlappingPairs / 2);
    EXPECT_LE(s.overlappingPairs, PhysicsWorld::kMaxOverlappingPairs);
    EXPECT_EQ(log::countRecent("physics: more than 32768 overlapping pairs (bodies piled at one place?): "
                               "pairs past that are not simulated"),
              1);
}

}  // namespace
}  // namespace physics_test
