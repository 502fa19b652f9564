#include "platform/core/Log.h"
#include "tests/nav/NavTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::NavMeshAgent;
using engine::NavMeshSourceGeometry;
using engine::NavSystem;
using engine::Vector3;
using navtest::addBlock;
using navtest::flatDistance;
using navtest::NavWorld;
using navtest::pos;
using navtest::wallScene;

namespace {

// The wall is widened by half the agent's radius, not all of it, which leaves room for small
// overlaps at the edge. With a radius of 0.5 a centre counts as inside when |x| < 10.25 and |z| <
// 0.75.
bool insideWall(const Vector3& p, float radius) {
    return std::fabs(p.x) < 10.0f + radius * 0.5f && std::fabs(p.z) < 0.5f + radius * 0.5f;
}

class NavAgentTest : public ::testing::Test {
  protected:
    // The log outlives a single test, so lines and fault state left by an earlier one would upset
    // the exact counts of 1 below.
    void SetUp() override {
        engine::log::clearRecent();
        engine::log::resetFaults();
    }
};

TEST_F(NavAgentTest, AgentRoutesAroundTheWallAndStopsWithinStoppingDistance) {
    for (float stopping : {0.0f, 1.5f}) {
        SCOPED_TRACE(::testing::Message() << "stoppingDistance " << stopping);
        NavWorld w;
        w.bake(wallScene());
        NavMeshAgent* a = w.agent("Walker", {0, 0, -6});
        a->speed = 4.0f;
        a->stoppingDistance = stopping;
        const Vector3 goal(0, 0, 6);
        ASSERT_TRUE(a->setDestination(goal));

        float maxSpeed = 0;
        bool crossedWall = false, offSurface = false;
        int frames = 0;
        // The run ends early only when the path is gone and the agent has nearly stopped, so the
        // checks after it see an agent at rest. The 20 s are an upper limit for an agent that
        // never arrives.
        w.run(
            20.0f, [&] { return !a->hasPath() && a->velocity().magnitude() < 0.05f; },
            [&] {
                ++frames;
                const Vector3 p = pos(a);
                maxSpeed = std::max(maxSpeed, a->velocity().magnitude());
                crossedWall |= insideWall(p, a->radius);
                offSurface |= std::fabs(p.y) > 0.15f;
                // At 4 m/s the agent has covered at most 2 m by now. The way round a wall end is
                // about 2 * sqrt(10² + 6²) = 23.3 m, so some 21 m remain, clearly above both the
                // limit of 15 and the straight line.
                if (frames == 30) {
                    EXPECT_TRUE(a->hasPath());
                    EXPECT_GT(a->velocity().magnitude(), 1.0f) << "walking half a second in";
                    // Path around a wall end: well over the 12 m straight line.
                    EXPECT_GT(a->remainingDistance(), 15.0f);
                }
            });
        EXPECT_FALSE(crossedWall);
        EXPECT_FALSE(offSurface);
        EXPECT_GT(maxSpeed, 3.5f);
        EXPECT_LE(maxSpeed, a->speed + 0.05f);
        const float d = Vector3::distance(pos(a), goal);
        EXPECT_LE(d, stopping + 0.1f);
        // With a stopping distance of 0 there is no lower bound to test; with 1.5 the agent must
        // rest between 1.0 and 1.6 m from the goal.
        if (stopping > 0) {
            EXPECT_GT(d, stopping - 0.5f) << "stops at, not past, the stopping distance";
        }
        EXPECT_LT(a->velocity().magnitude(), 0.05f);
        EXPECT_FALSE(a->hasPath());
        EXPECT_EQ(a->remainingDistance(), 0.0f);
        // It took the long way: around 24 m at 4 m/s is over 6 s.
        EXPECT_GT(frames * navtest::kDt, 5.0f);

        // Staying arrived: setting the same destination again does not start it moving.
        a->setDestination(goal);
        w.run(0.5f);
        EXPECT_LE(Vector3::distance(pos(a), goal), stopping + 0.1f);
        EXPECT_LT(a->velocity().magnitude(), 0.05f);
    }
}

TEST_F(NavAgentTest, AgentTurnsTowardsItsMovementAtAngularSpeed) {
    NavWorld w;
    w.bake(wallScene());
    NavMeshAgent* a = w.agent("Turner", {-15, 0, -15});
    a->angularSpeed = 90.0f;
    // Facing +z; the goal is along +x, a 90 degree turn needing a second.
    a->setDestination({5, 0, -15});
    // Half a second at 90 degrees per second gives about 45 degrees. The lower bound of 30 leaves
    // room for a slow start, and the upper one of 55 catches an agent that snaps round.
    w.run(0.5f);
    const float yawHalf = a->gameObject()->transform().eulerAngles().y;
    EXPECT_GT(yawHalf, 30.0f);
    EXPECT_LT(yawHalf, 55.0f) << "turns no faster than 90 deg/s";
    w.run(1.0f);
    EXPECT_NEAR(a->gameObject()->transform().eulerAngles().y, 90.0f, 2.0f);
}

TEST_F(NavAgentTest, CrossingAgentsKeepApart) {
    struct Case {
        const char* name;
        Vector3 aFrom, aTo, bFrom, bTo;
    };
    // In the right-angle case both agents start 8 m from the crossing point (0, 0, -10), so they
    // would meet there if neither gave way. In the last case B's destination is its own starting
    // point, which makes it an obstacle that still takes part in avoidance.
    const Case cases[] = {
        {"head-on", {-8, 0, -10}, {8, 0, -10}, {8, 0, -10}, {-8, 0, -10}},
        {"crossing at right angles", {-8, 0, -10}, {8, 0, -10}, {0, 0, -18}, {0, 0, -2}},
        {"one standing in the way", {-8, 0, -10}, {8, 0, -10}, {0, 0, -10}, {0, 0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavWorld w;
        w.bake(wallScene());
        NavMeshAgent* a = w.agent("A", c.aFrom, 0.5f);
        NavMeshAgent* b = w.agent("B", c.bFrom, 0.6f);
        a->setDestination(c.aTo);
        b->setDestination(c.bTo);
        // Starts far above any real distance, so the first frame sets it.
        float minGap = 1e9f;
        w.run(
            12.0f, [&] { return !a->hasPath() && !b->hasPath(); },
            [&] { minGap = std::min(minGap, flatDistance(pos(a), pos(b))); });
        EXPECT_GT(minGap, a->radius + b->radius - 0.15f);
        EXPECT_LT(flatDistance(pos(a), c.aTo), 0.6f) << "A still gets there";
        if (c.bFrom == c.bTo) continue;  // the standing agent may be pushed aside
        EXPECT_LT(flatDistance(pos(b), c.bTo), 0.6f) << "B still gets there";
    }
}

TEST_F(NavAgentTest, AgentWithoutNavMeshReportsOnceAndStaysPut) {
    NavWorld w;  // no surface at all
    NavMeshAgent* a = w.agent("Lost", {1, 0, 2});
    EXPECT_FALSE(a->setDestination({5, 0, 5}));
    w.run(0.5f);
    const std::string fault =
        "config: [/Lost] NavMeshAgent: no navigation mesh in the scene; the agent stays put";
    // Half a second of frames has passed, so a report made per frame would be counted many times.
    EXPECT_EQ(engine::log::countRecent(fault), 1);
    // Compared exactly: the agent must not be moved at all, not even by snapping to some height.
    EXPECT_EQ(pos(a), Vector3(1, 0, 2));
    EXPECT_EQ(a->velocity(), Vector3::zero());
    EXPECT_FALSE(a->isOnNavMesh());
    NavSystem& nav = w.world.system<NavSystem>();
    engine::NavMeshHit hit;
    // Direct queries to the system must also fail when no mesh exists, and not only those made
    // through an agent.
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 10, hit));
    engine::NavMeshPath path;
    EXPECT_FALSE(nav.calculatePath({0, 0, 0}, {1, 0, 1}, path));

    // A surface that finds no geometry logs the bake error; agents report the same single fault.
    NavWorld empty;
    empty.bake({});
    // Named differently from the first agent, because the name is part of the fault text and both
    // faults may be in the log at once.
    NavMeshAgent* b = empty.agent("AlsoLost", {0, 0, 0});
    b->setDestination({3, 0, 0});
    empty.run(0.5f);
    EXPECT_EQ(engine::log::countRecent(
                  "config: [/AlsoLost] NavMeshAgent: no navigation mesh in the scene; the agent stays put"),
              1);
    EXPECT_EQ(pos(b), Vector3::zero());
}

TEST_F(NavAgentTest, AgentOffTheMeshReportsOnceAndStaysPut) {
    NavWorld w;
    w.bake(wallScene());
    // The point is above the mesh but 30 m up, too far to count as near it.
    NavMeshAgent* a = w.agent("Floating", {0, 30, 0});
    a->setDestination({5, 0, 5});
    w.run(0.5f);
    EXPECT_EQ(
        engine::log::countRecent(
            "config: [/Floating] NavMeshAgent: not on or near the navigation mesh; the agent stays put"),
        1);
    EXPECT_EQ(pos(a), Vector3(0, 30, 0));
}

TEST_F(NavAgentTest, DestinationOffTheMeshOrUnreachableGoesToTheNearestReachablePoint) {
    NavWorld w;
    NavMeshSourceGeometry g = wallScene();
    addBlock(g, 15, 15, {6, 3, 6});  // a plateau no one can climb
    w.bake(g);

    struct Case {
        Vector3 target;
        Vector3 expectNear;  // where the agent should end up
        float flatDistance;  // ...this far from 'expectNear'
    };
    // The ground ends at 20 m, so -19.5 is half a metre inside its edge. The plateau's sides are 3
    // m from its centre, and half a metre of clearance gives the 3.5 m; any side will do, which is
    // why a distance is tested and not a point.
    const Case cases[] = {
        {{-10, 0, -35}, {-10, 0, -19.5f}, 0.0f},  // 15 m beyond the ground's edge
        {{-10, 8, -10}, {-10, 0, -10}, 0.0f},     // high in the air over open ground
        // On the unreachable plateau (12..18 on x and z): the ground at its foot, 3.5 m
        // from its centre on some side, is as close as it gets.
        {{15, 3, 15}, {15, 0, 15}, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "target " << c.target.x << "," << c.target.y << "," << c.target.z);
        // Each case gets a new agent from the same start, so neither the old path nor the old
        // position affects the next one.
        NavMeshAgent* a = w.agent("Seeker", {-10, 0, -5});
        a->speed = 8;
        ASSERT_TRUE(a->setDestination(c.target));
        w.run(12.0f, [&] { return !a->hasPath() && a->velocity().magnitude() < 0.05f; });
        EXPECT_FALSE(a->hasPath());
        EXPECT_NEAR(flatDistance(pos(a), c.expectNear), c.flatDistance, 0.6f);
        // The height shows that the agent stayed on the ground and did not end up on the plateau
        // or at the target in the air.
        EXPECT_NEAR(pos(a).y, 0.0f, 0.15f);
        w.world.destroy(a->gameObject());
        // One frame passes after the destroy, so the next agent does not share its first frame
        // with the old one.
        w.world.tick(navtest::kDt);
    }
}

TEST_F(NavAgentTest, AgentFollowsAMovingDestinationAndResumesAfterBeingMoved) {
    NavWorld w;
    w.bake(wallScene());
    NavMeshAgent* a = w.agent("Chaser", {-15, 0, -15});
    a->speed = 5;
    // The target walks along z = 10 at 2 m/s, on the far side of the wall.
    Vector3 target(-10, 0, 10);
    bool arrivedNear = false;
    // No end condition is given, so the run takes the full 15 s. The target covers its 20 m in 10
    // s and then waits at x = 10, which leaves 5 s to close the last gap. Setting the destination
    // anew every frame must not keep the agent from making progress.
    w.run(15.0f, {}, [&] {
        target.x = std::min(target.x + 2.0f * navtest::kDt, 10.0f);
        a->setDestination(target);
        arrivedNear |= flatDistance(pos(a), target) < 1.0f;
        EXPECT_FALSE(insideWall(pos(a), a->radius));
    });
    EXPECT_TRUE(arrivedNear);
    EXPECT_LT(flatDistance(pos(a), target), 0.6f);

    // Moved by code to the other side of the wall: continues from there and gets back.
    a->gameObject()->transform().setPosition({5, 0, -5});
    // A single frame at 5 m/s moves the agent less than 0.1 m, so 0.2 m is enough to tell going on
    // from here apart from jumping back to the old position.
    w.world.tick(navtest::kDt);
    EXPECT_LT(flatDistance(pos(a), {5, 0, -5}), 0.2f) << "continues from where it was put";
    w.run(12.0f, [&] { return !a->hasPath(); });
    EXPECT_LT(flatDistance(pos(a), target), 0.6f);
}

TEST_F(NavAgentTest, StoppedAgentBrakesKeepsItsPathAndGoesOnWhenReleased) {
    NavWorld w;
    w.bake(wallScene());
    NavMeshAgent* a = w.agent("Pausing", {-15, 0, -15});
    a->setDestination({-15, 0, 15});
    w.run(2.0f);
    ASSERT_GT(a->velocity().magnitude(), 2.0f);
    // Stopping only holds the agent: the path must survive, so that releasing it needs no new
    // setDestination.
    a->setIsStopped(true);
    w.run(1.5f);
    EXPECT_LT(a->velocity().magnitude(), 0.05f);
    EXPECT_TRUE(a->hasPath());
    // Recorded once the speed has dropped, so the next half second measures drift and not braking
    // distance.
    const Vector3 held = pos(a);
    w.run(0.5f);
    EXPECT_LT(flatDistance(pos(a), held), 0.01f);
    a->setIsStopped(false);
    w.run(15.0f, [&] { return !a->hasPath(); });
    EXPECT_LT(flatDistance(pos(a), {-15, 0, 15}), 0.2f);

    // resetPath drops the destination: the agent brakes and stays.
    a->setDestination({15, 0, -15});
    w.run(2.0f);
    a->resetPath();
    EXPECT_FALSE(a->hasPath());
    w.run(2.0f);
    EXPECT_LT(a->velocity().magnitude(), 0.05f);
    // The goal was about 42 m away, so an agent that had kept walking towards it would be the only
    // one to come near.
    EXPECT_GT(flatDistance(pos(a), {15, 0, -15}), 10.0f);
}

TEST_F(NavAgentTest, RebakeMidWalkReroutesAroundTheNewObstacle) {
    NavWorld w;
    w.bake(wallScene());
    NavMeshAgent* a = w.agent("Walker", {-15, 0, -15});
    a->setDestination({-15, 0, 15});
    w.run(1.5f);
    // The agent must still be well short of z = 5 when the wall appears, or the rebake would have
    // nothing to reroute.
    ASSERT_LT(pos(a).z, -5.0f);
    // A new 14 m wall across the agent's straight line (x from -19 to -5, at z = 5).
    addBlock(w.surface->extraGeometry(), -12, 5, {14, 2, 1});
    // The block only takes effect with this rebuild, which replaces the mesh under an agent that
    // already holds a path across it.
    ASSERT_TRUE(w.surface->buildNavMesh());
    bool throughNewWall = false;
    w.run(
        15.0f, [&] { return !a->hasPath(); },
        [&] {
            const Vector3 p = pos(a);
            // The wall's box widened by 0.25 m: x from -19 to -5 becomes -19.25 to -4.75, and the
            // half thickness of 0.5 becomes 0.75.
            throughNewWall |= p.x > -19.25f && p.x < -4.75f && std::fabs(p.z - 5.0f) < 0.75f;
        });
    EXPECT_FALSE(throughNewWall);
    EXPECT_LT(flatDistance(pos(a), {-15, 0, 15}), 0.2f);
}

TEST_F(NavAgentTest, LongFramesStillKeepAgentsOffWalls) {
    NavWorld w;
    w.bake(wallScene());
    NavMeshAgent* a = w.agent("Laggy", {0, 0, -6});
    a->speed = 6;
    a->setDestination({0, 0, 6});
    bool crossedWall = false;
    // At most 60 frames of 0.25 s, or 15 s. At 6 m/s one frame covers up to 1.5 m, more than the
    // wall's thickness of 1 m, so a careless step could cut a corner or land inside it.
    for (int i = 0; i < 60 && a->hasPath(); ++i) {
        w.world.tick(0.25f);  // four frames a second
        crossedWall |= insideWall(pos(a), a->radius);
    }
    EXPECT_FALSE(crossedWall);
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(Vector3::distance(pos(a), {0, 0, 6}), 0.3f);
}

TEST_F(NavAgentTest, WarpDropsThePathAndPlacesTheAgentOnTheMesh) {
    NavWorld w;
    w.bake(wallScene());
    NavMeshAgent* a = w.agent("Jumper", {-15, 0, -15});
    a->setDestination({15, 0, -15});
    w.run(1.0f);
    ASSERT_GT(a->velocity().magnitude(), 1.0f);
    EXPECT_TRUE(a->warp({5, 2, 10}));  // above the ground: snapped down onto it
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), Vector3::zero());
    EXPECT_LT(Vector3::distance(pos(a), {5, 0, 10}), 0.05f);
    w.run(1.0f);
    EXPECT_LT(Vector3::distance(pos(a), {5, 0, 10}), 0.05f) << "stays where it was warped";
    // The ground ends at z = 20, so this point is 40 m beyond it. A refused warp must leave the
    // agent where it is.
    EXPECT_FALSE(a->warp({5, 0, 60})) << "far off the mesh";
    EXPECT_LT(Vector3::distance(pos(a), {5, 0, 10}), 0.05f);
}

// Headless runs are repeatable: the same crowd run twice ends in exactly the same poses.
TEST_F(NavAgentTest, CrowdRunsAreRepeatable) {
    // Everything, including the world and its mesh, is built anew inside the lambda, so the two
    // runs share no agent state.
    auto runOnce = [] {
        NavWorld w;
        w.bake(wallScene());
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 8; ++i) {
            // The eight agents start 4 m apart from x = -14 to 14, and each heads for the mirrored
            // x on the other side. Their ways cross, so avoidance is part of what has to repeat.
            const float x = -14.0f + 4.0f * static_cast<float>(i);
            agents.push_back(w.agent(std::string("A").append(std::to_string(i)), {x, 0, -8}));
            agents.back()->setDestination({-x, 0, 8});
        }
        w.run(6.0f);
        std::vector<Vector3> out;
        for (NavMeshAgent* a : agents) out.push_back(pos(a));
        return out;
    };
    const std::vector<Vector3> first = runOnce();
    const std::vector<Vector3> second = runOnce();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Exact equality on purpose: a tolerance would hide small differences that grow in longer
        // runs.
        EXPECT_EQ(first[i], second[i]) << "agent " << i;
        // Without this, two runs in which nobody moved would also count as equal.
        EXPECT_GT(Vector3::distance(first[i], {-14.0f + 4.0f * static_cast<float>(i), 0, -8}), 5.0f)
            << "it moved";
    }
}

}  // namespace
