// Easing curves and tweens ticked by the feedback system.
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/feedback/FeedbackSystem.h"
#include "platform/feedback/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

TEST(Ease, CurvesStartAtZeroEndAtOneAndMatchKnownPoints) {
    // Curves are reached by number, so one is covered only while its value lies between 0 and
    // InOutBounce; an enumerator added after InOutBounce would be skipped.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(evaluateEase(e, 0.0f), 0.0f, 1e-6f) << easeName(e);
        EXPECT_NEAR(evaluateEase(e, 1.0f), 1.0f, 1e-6f) << easeName(e);
        EXPECT_NEAR(evaluateEase(e, 2.0f), 1.0f, 1e-6f) << easeName(e);  // clamped
        Ease back;
        // Asserted rather than expected, because the comparison below reads back, which has no
        // value of its own until the lookup fills it.
        ASSERT_TRUE(easeFromName(easeName(e), back));
        EXPECT_EQ(back, e);
    }
    // Expected values follow from the usual formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 =
    // 0.125, and InOutCubic at 0.75 is 1 - 0.5 * 0.5 * 0.5 / 2 = 0.9375.
    struct Point {
        Ease e;
        float t, v;
    } points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutSine, 0.5f, std::sin(mathf::kPi / 4)},
        {Ease::InSine, 0.5f, 1 - std::cos(mathf::kPi / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const auto& p : points)
        EXPECT_NEAR(evaluateEase(p.e, p.t), p.v, 1e-5f) << easeName(p.e) << " " << p.t;
    // Back overshoots past the end, elastic rings around it.
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.0f);
    // Only the time is clamped, not the result, so code that uses a curve has to accept values
    // outside 0 to 1.
    EXPECT_LT(evaluateEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(evaluateEase(Ease::OutElastic, 0.1f), 1.0f);
    Ease unknown;
    EXPECT_FALSE(easeFromName("outsine", unknown));
}

struct TweenTest : ::testing::Test {
    World world;
    // Must stay below world: members are built in declaration order, and this one calls into it.
    GameObject* car = world.createObject("Car");
    // With the default step, ten frames make up a one-second tween.
    void frame(float dt = 0.1f) { world.tick(dt); }
};

TEST_F(TweenTest, OutSineMovePassesTheMidpointAndLandsOnTheTarget) {
    car->transform().setPosition({0, 0, 0});
    int done = 0;
    TweenHandle h =
        Tween::move(car->transform(), {10, 0, -4}, 1.0f, Ease::OutSine).onComplete([&] { ++done; });
    EXPECT_EQ(car->transform().position(), Vector3(0, 0, 0));  // nothing moves before a frame passes
    for (int i = 0; i < 5; ++i) frame();
    const float k = std::sin(mathf::kPi / 4);  // 0.7071 of the way at half time
    // Five steps of 0.1 add up with rounding, hence the tolerance; x should be near 7.071.
    EXPECT_NEAR(car->transform().position().x, 10 * k, 1e-3f);
    EXPECT_NEAR(car->transform().position().z, -4 * k, 1e-3f);
    EXPECT_TRUE(h.isActive());
    EXPECT_NEAR(h.progress(), 0.5f, 1e-4f);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(car->transform().position(), Vector3(10, 0, -4));  // exactly, no snapping
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.isActive());
    // Extra frames after the end show that the callback does not repeat and that the system has
    // let go of the finished tween.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(world.system<FeedbackSystem>().tweenCount(), 0);
}

TEST_F(TweenTest, MoveIsInWorldSpaceUnderAMovedParent) {
    GameObject* parent = world.createObject("Parent");
    parent->transform().setPosition({100, 0, 0});
    car->setParent(parent, false);
    Tween::move(car->transform(), {0, 0, 0}, 0.2f, Ease::Linear);
    // Twice the tween's length, so rounding in the summed steps cannot leave it unfinished.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_NEAR(car->transform().position().x, 0.0f, 1e-4f);
    // World 0 under a parent at 100 is local 0 - 100 = -100, which a tween of the local position
    // would not reach.
    EXPECT_NEAR(car->transform().localPosition().x, -100.0f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    int done = 0;
    TweenHandle a =
        Tween::moveLocal(car->transform(), {10, 0, 0}, 1.0f, Ease::Linear).onComplete([&] { ++done; });
    frame();
    frame();
    a.kill();
    // Two frames of 0.1 s are a fifth of the linear second: 10 * 0.2 = 2.
    EXPECT_NEAR(car->transform().localPosition().x, 2.0f, 1e-4f);
    frame();
    EXPECT_NEAR(car->transform().localPosition().x, 2.0f, 1e-4f);
    EXPECT_EQ(done, 0);
    TweenHandle b = Tween::scale(car->transform(), {3, 3, 3}, 1.0f).onComplete([&] { ++done; });
    frame();
    // Passing true finishes the tween first, setting the end value and running the callback. The
    // count is 1 because the tween killed earlier is no longer there.
    EXPECT_EQ(Tween::killAll(car->transform(), true), 1);
    EXPECT_EQ(car->transform().localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(b.isActive());
}

TEST_F(TweenTest, DelayAndScaledTime) {
    Tween::moveLocal(car->transform(), {1, 0, 0}, 0.5f, Ease::Linear).setDelay(0.3f);
    // Three frames use up the 0.3 s delay, so the car is still at its start.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_NEAR(car->transform().localPosition().x, 0.0f, 1e-5f);
    world.time().setTimeScale(0.5f);
    frame();  // 0.05 s of game time
    // The tween runs on scaled time: 0.05 s of its 0.5 s is a tenth of the way to x = 1.
    EXPECT_NEAR(car->transform().localPosition().x, 0.1f, 1e-4f);
}

TEST_F(TweenTest, DestroyedObjectEndsItsTween) {
    int done = 0;
    TweenHandle h = Tween::move(car->transform(), {5, 0, 0}, 1.0f).onComplete([&] { ++done; });
    frame();
    world.destroy(car);
    frame();
    frame();
    EXPECT_FALSE(h.isActive());
    // Losing the target ends the tween without completing it, so the callback does not run.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(world.system<FeedbackSystem>().tweenCount(), 0);
}

TEST_F(TweenTest, CompletionCallbackMayStartTheNextTween) {
    auto& t = car->transform();
    Tween::moveLocal(t, {1, 0, 0}, 0.2f, Ease::Linear).onComplete([&t] {
        // Starts a tween while the system is still handling the finished one, so adding to its
        // tweens at this point has to work.
        Tween::moveLocal(t, {1, 2, 0}, 0.2f, Ease::Linear);
    });
    // 0.8 s of frames for two 0.2 s tweens leaves room for the second to begin a frame late.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(t.localPosition(), Vector3(1, 2, 0));
}

}  // namespace
