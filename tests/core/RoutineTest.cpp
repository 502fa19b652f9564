/*
 * These tests run coroutines on a World and check in which frame, and at which point of it, each
 * kind of wait resumes. A host component starts its routine from onStart, so the body first runs
 * inside the first tick after spawning, not inside spawn. The host also journals its frame and
 * late frame callbacks, and those entries serve as marks against which a resume is placed. Further
 * tests cover what ends a routine early: deactivating or destroying its object does, disabling the
 * component does not.
 */
#include "platform/core/World.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Routine;
using engine::World;
using testing_support::journal;

namespace {

// A component whose routines are written inline by each test.
struct Host : engine::Component {
    // Keeps the callable alive as long as the component. A coroutine lambda reads its captures
    // from the closure object, not from the coroutine frame, so a temporary closure would leave a
    // suspended routine with dangling captures.
    std::function<Routine(Host&)> body;
    void onStart() override {
        if (body) startRoutine(body(*this));
    }
    void onFrame() override { journal().push_back("frame"); }
    void onLateFrame() override { journal().push_back("late"); }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override { journal().clear(); }
    // Setting body after addComponent is early enough, since onStart waits for the next tick. The
    // object belongs to the world, so the returned pointer is good until that object is destroyed.
    Host* spawn(std::function<Routine(Host&)> body) {
        GameObject* o = world.createObject("Host");
        auto* h = o->addComponent<Host>();
        h->body = std::move(body);
        return h;
    }
    World world;
};

TEST_F(RoutineTest, WaitSecondsResumesAfterScaledTimeOnlyAfterOnFrame) {
    spawn([](Host&) -> Routine {
        journal().push_back("begin");
        co_await engine::WaitSeconds{0.5f};
        journal().push_back("after 0.5");
    });
    world.tick(0.25f);  // starts at t = 0.25, due at 0.75
    world.tick(0.25f);
    // Two ticks have brought time to 0.5, short of 0.75. Clearing here leaves just the frame in
    // which the wait ends. Multiples of 0.25 are exact in binary, so reaching 0.75 is not a matter
    // of rounding.
    journal().clear();
    world.tick(0.25f);
    // Resumed after on frame, before on late frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"frame", "after 0.5", "late"}));
}

TEST_F(RoutineTest, ScaledWaitFollowsTimeScaleRealWaitDoesNot) {
    world.time().setTimeScale(0.5f);
    spawn([](Host&) -> Routine {
        co_await engine::WaitSeconds{0.2f};
        journal().push_back("scaled");
    });
    spawn([](Host&) -> Routine {
        co_await engine::WaitRealSeconds{0.2f};
        journal().push_back("real");
    });
    // Both waits begin in the first tick, at 0.05 scaled and 0.1 real. The real one is due at 0.3,
    // in the third tick; the scaled one is due at 0.25, in the fifth.
    for (int i = 0; i < 3; ++i) world.tick(0.1f);  // 0.15 scaled, 0.3 real
    EXPECT_EQ(testing_support::journalWith("real").size(), 1u);
    EXPECT_TRUE(testing_support::journalWith("scaled").empty());
    for (int i = 0; i < 2; ++i) world.tick(0.1f);  // 0.25 scaled
    EXPECT_EQ(testing_support::journalWith("scaled").size(), 1u);
}

TEST_F(RoutineTest, TimedWaitResumesOnTheFirstFrameAtWhichItsTimeHasPassed) {
    struct Case {
        float dt;
        float wait;
        int frames;  // the first frame count whose total reaches the wait
    };
    // Frame counts are the wait divided by the frame length, rounded up: with 0.03, 33 frames give
    // 0.99 and 34 give 1.02. Where the division is even, the routine must resume on that very
    // frame and not one later through float error.
    const Case cases[] = {
        {0.02f, 1.0f, 50},       {1.0f / 60.0f, 1.0f, 60}, {0.025f, 1.0f, 40}, {0.02f, 0.1f, 5},
        {1.0f / 60.0f, 0.1f, 6}, {0.025f, 0.1f, 4},        {0.02f, 2.5f, 125}, {1.0f / 60.0f, 0.25f, 15},
        {0.03f, 1.0f, 34},       {0.03f, 0.1f, 4},  // frame lengths that do not divide the wait
    };
    for (const Case& c : cases) {
        for (bool real : {false, true}) {
            // The 1000 frames beforehand start the wait at a large clock value, for example 20 s
            // at 0.02, where rounding errors have had time to build up.
            for (int warmUp : {0, 1000}) {
                SCOPED_TRACE(testing::Message() << "dt " << c.dt << " wait " << c.wait
                                                << (real ? " real" : "") << " after " << warmUp << " frames");
                World w;
                for (int i = 0; i < warmUp; ++i) w.tick(c.dt);
                int resumedAfter = -1, frames = 0;
                GameObject* o = w.createObject("Host");
                auto* h = o->addComponent<Host>();
                // The references point to locals of this loop pass, which is enough because w is
                // ticked within the same pass and nowhere else.
                h->body = [&](Host&) -> Routine {
                    // Runs inside the starting tick, so the frame in which the wait begins is not
                    // counted.
                    frames = 0;
                    if (real)
                        co_await engine::WaitRealSeconds{c.wait};
                    else
                        co_await engine::WaitSeconds{c.wait};
                    resumedAfter = frames;
                };
                w.tick(c.dt);  // starts the routine: the wait begins in this frame
                // Stops after ten times the expected frames, so a wait that does not end fails the
                // check with -1 instead of hanging. The counter goes up before the tick so that
                // the routine reads the number of the frame it resumes in.
                while (resumedAfter < 0 && frames < 10 * c.frames) {
                    ++frames;
                    w.tick(c.dt);
                }
                EXPECT_EQ(resumedAfter, c.frames);
            }
        }
    }
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameOrder) {
    spawn([](Host&) -> Routine {
        journal().push_back("start");
        // Resumes after late frame of the same tick. NextFrame awaited from there resumes in the
        // following tick, between frame and late frame.
        co_await engine::EndOfFrame{};
        journal().push_back("end of frame 1");
        co_await engine::NextFrame{};
        journal().push_back("frame 2");
    });
    world.tick(1.0f / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"start", "frame", "late", "end of frame 1"}));
    journal().clear();
    world.tick(1.0f / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"frame", "frame 2", "late"}));
}

TEST_F(RoutineTest, RoutinesStopWhenTheObjectIsDeactivatedNotWhenTheComponentIsDisabled) {
    Host* h = spawn([](Host&) -> Routine {
        for (int i = 1;; ++i) {
            co_await engine::NextFrame{};
            journal().push_back("tick");
        }
    });
    // This tick only starts the routine and brings it to its first wait. The second and third
    // ticks each add an entry, giving 2.
    world.tick(0.01f);
    world.tick(0.01f);
    h->setEnabled(false);
    world.tick(0.01f);
    EXPECT_EQ(testing_support::journalWith("tick").size(), 2u);  // disabling keeps it running
    h->gameObject()->setActive(false);
    world.tick(0.01f);
    world.tick(0.01f);
    EXPECT_EQ(testing_support::journalWith("tick").size(), 2u);
    EXPECT_EQ(world.activeRoutineCount(), 0);
    // Reactivation does not bring it back.
    h->gameObject()->setActive(true);
    // onStart is where the body gets launched, and it has already run for this component.
    world.tick(0.01f);
    EXPECT_EQ(testing_support::journalWith("tick").size(), 2u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    spawn([](Host& self) -> Routine {
        co_await engine::NextFrame{};
        // The coroutine is executing while its own object goes inactive, so its frame cannot be
        // freed at this point. It runs on to the next co_await and ends there.
        self.gameObject()->setActive(false);
        journal().push_back("still running until the next wait");
        co_await engine::NextFrame{};
        journal().push_back("never");
    });
    for (int i = 0; i < 4; ++i) world.tick(0.01f);
    EXPECT_EQ(testing_support::journalWith("still").size(), 1u);
    EXPECT_TRUE(testing_support::journalWith("never").empty());
}

TEST_F(RoutineTest, DestroyedOwnerEndsItsRoutines) {
    Host* h = spawn([](Host&) -> Routine {
        for (;;) {
            co_await engine::WaitSeconds{0.01f};
            journal().push_back("tick");
        }
    });
    world.tick(0.02f);
    world.destroy(h->gameObject());
    world.tick(0.02f);
    // Sampled after the frame that removes the object. The test asks that the count stops growing,
    // not what it is.
    size_t n = testing_support::journalWith("tick").size();
    world.tick(0.02f);
    EXPECT_EQ(testing_support::journalWith("tick").size(), n);
    EXPECT_EQ(world.activeRoutineCount(), 0);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItToCompletion) {
    struct Inner {
        static Routine run() {
            journal().push_back("inner begin");
            co_await engine::NextFrame{};
            journal().push_back("inner end");
        }
    };
    spawn([](Host&) -> Routine {
        journal().push_back("outer begin");
        // The inner routine begins in the same tick as the outer one, and the outer one continues
        // in the tick in which the inner ends. Two ticks would not be enough if either handover
        // cost a frame.
        co_await Inner::run();
        journal().push_back("outer end");
    });
    world.tick(0.01f);
    world.tick(0.01f);
    auto j = journal();
    std::vector<std::string> order;
    for (auto& e : j)
        if (e != "frame" && e != "late") order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    // Static so that the captureless predicate can read it. It is reset by hand because its value
    // survives when the test is repeated in one process.
    static int counter = 0;
    counter = 0;
    spawn([](Host&) -> Routine {
        co_await engine::WaitUntil{[] { return counter >= 3; }};
        journal().push_back("done");
    });
    for (int i = 0; i < 5; ++i) {
        // Raised before the tick, so the predicate first holds in the third pass. The two passes
        // after it show that the routine resumes once.
        ++counter;
        world.tick(0.01f);
        EXPECT_EQ(testing_support::journalWith("done").size(), counter >= 3 ? 1u : 0u) << "frame " << i;
    }
}

}  // namespace
