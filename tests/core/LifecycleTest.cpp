#include "platform/core/World.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::World;
using testing_support::EarlySpy;
using testing_support::journal;
using testing_support::LateSpy;
using testing_support::Spy;

namespace {

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::registerTestComponents();
        // The journal outlives the fixture while gtest builds a new World for each test, so
        // entries left by an earlier test would otherwise show up in the exact comparisons.
        journal().clear();
    }
    // Builds a detached object with one T per label. Label order becomes component order, which
    // the callback order and the components()[1] lookup further down rely on. Nothing is
    // journalled until the object is handed to the world.
    template <class T>
    static std::unique_ptr<GameObject> objWith(const char* name, std::initializer_list<const char*> labels) {
        auto o = std::make_unique<GameObject>(name);
        for (const char* l : labels) o->addComponent<T>()->label = l;
        return o;
    }
    World world;
};

TEST_F(LifecycleTest, SceneLoadRunsCreateActivateForAllThenStartInExecutionOrder) {
    std::vector<std::unique_ptr<GameObject>> roots;
    auto a = objWith<Spy>("A", {"a1"});
    a->addComponent<LateSpy>()->label = "aLate";
    a->addComponent<Spy>()->label = "a2";
    auto child = objWith<EarlySpy>("Child", {"cEarly"});
    a->adoptDetachedChild(std::move(child));
    roots.push_back(std::move(a));
    roots.push_back(objWith<Spy>("B", {"b1"}));
    world.attachScene(std::move(roots));

    // Early type first, then order 0 in pre-order and position, then the late type;
    // every create+activate before any start.
    std::vector<std::string> expected = {"cEarly.create", "cEarly.activate", "a1.create",    "a1.activate",
                                         "a2.create",     "a2.activate",     "b1.create",    "b1.activate",
                                         "aLate.create",  "aLate.activate",  "cEarly.start", "a1.start",
                                         "a2.start",      "b1.start",        "aLate.start"};
    EXPECT_EQ(journal(), expected);
}

// Each frame's callbacks run by execution order, and within one order in the tree's pre-order
// (then position on the object), also after the tree changes.
TEST_F(LifecycleTest, FrameCallbacksRunInTreeOrderWithinOneExecutionOrder) {
    std::vector<std::unique_ptr<GameObject>> roots;
    auto a = objWith<Spy>("A", {"a1", "a2"});
    a->addComponent<LateSpy>()->label = "aLate";
    auto child = objWith<Spy>("Child", {"c1"});
    child->adoptDetachedChild(objWith<EarlySpy>("Grandchild", {"gEarly"}));
    child->adoptDetachedChild(objWith<Spy>("Grandchild2", {"g2"}));
    a->adoptDetachedChild(std::move(child));
    roots.push_back(std::move(a));
    roots.push_back(objWith<Spy>("B", {"b1"}));
    world.attachScene(std::move(roots));
    auto frames = [&] {
        for (Spy* s : world.find("/A")->getComponentsInChildren<Spy>()) s->logFrames = true;
        world.find("/B")->getComponent<Spy>()->logFrames = true;
        journal().clear();
        world.tick(1.0f / 60);
        std::vector<std::string> out;
        for (const auto& e : journal())
            if (e.size() > 6 && e.compare(e.size() - 6, 6, ".frame") == 0)
                out.push_back(e.substr(0, e.size() - 6));
        return out;
    };
    EXPECT_EQ(frames(), (std::vector<std::string>{"gEarly", "a1", "a2", "c1", "g2", "b1", "aLate"}));
    // A child added to A later takes its place in the tree, not the end of the list.
    world.createObject("Later", world.find("/A"))->addComponent<Spy>()->label = "later";
    EXPECT_EQ(frames(), (std::vector<std::string>{"gEarly", "a1", "a2", "c1", "g2", "later", "b1", "aLate"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNoCreateUntilFirstActivated) {
    auto o = objWith<Spy>("Sleeper", {"s"});
    o->setActive(false);
    GameObject* raw = world.attach(std::move(o));
    world.tick(1.0f / 60);
    EXPECT_TRUE(journal().empty());

    raw->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"s.create", "s.activate"}));
    world.tick(1.0f / 60);
    raw->setActive(false);
    raw->setActive(true);
    // Create and start happen once; activate and deactivate every time.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"s.create", "s.activate", "s.start", "s.deactivate", "s.activate"}));
}

// The child's own active flag is untouched. Being under an inactive parent is enough to hold back
// its create, and switching the parent on reaches down to it within the same call.
TEST_F(LifecycleTest, ChildOfInactiveParentWaitsForTheParent) {
    auto parent = std::make_unique<GameObject>("P");
    parent->setActive(false);
    parent->adoptDetachedChild(objWith<Spy>("C", {"c"}));
    GameObject* p = world.attach(std::move(parent));
    EXPECT_TRUE(journal().empty());
    p->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.create", "c.activate"}));
}

TEST_F(LifecycleTest, AttachRunsCreateAndActivateInsideTheCallAndStartBeforeFirstFrame) {
    auto o = objWith<Spy>("New", {"n"});
    o->getComponent<Spy>()->logFrames = true;
    world.attach(std::move(o));
    EXPECT_EQ(journal(), (std::vector<std::string>{"n.create", "n.activate"}));
    world.tick(0.02f);
    // The first frame runs pending starts, a physics step, then frame and late frame.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"n.create", "n.activate", "n.start", "n.step", "n.frame", "n.late"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotActivatedOrStarted) {
    auto o = objWith<Spy>("O", {"d"});
    // Create follows the object's active state, while activate and start also need the component
    // enabled. Disabling it before attach separates the two.
    o->getComponent<Spy>()->setEnabled(false);
    GameObject* raw = world.attach(std::move(o));
    world.tick(1.0f / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"d.create"}));
    raw->getComponent<Spy>()->setEnabled(true);
    world.tick(1.0f / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"d.create", "d.activate", "d.start"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndStopsCallsAtOnce) {
    auto victim = objWith<Spy>("Victim", {"v"});
    victim->getComponent<Spy>()->logFrames = true;
    GameObject* v = world.attach(std::move(victim));
    // The Ref turns false once the object is gone, so it can be tested after the raw pointer v has
    // become invalid.
    engine::Ref<GameObject> ref(v);
    world.tick(1.0f / 60);
    journal().clear();

    world.destroy(v);
    EXPECT_TRUE(ref);  // still whole until the end of the frame
    // A lookup by path already misses the object although the Ref still reaches it, so the two
    // differ between the request and the end of the frame.
    EXPECT_EQ(world.find("/Victim"), nullptr);
    world.tick(1.0f / 60);
    // No frame calls after the request; deactivate then destroy at the end of the frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"v.deactivate", "v.destroy"}));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    GameObject* v = world.attach(objWith<Spy>("V", {"v"}));
    engine::Ref<GameObject> ref(v);
    // Due at 0.5 s. The checks sit at 0.4 s and 0.52 s, clear of the 25th frame, where rounding of
    // the summed time could tip the result either way.
    world.destroy(v, 0.5f);
    for (int i = 0; i < 20; ++i) world.tick(0.02f);  // 0.4 s
    EXPECT_TRUE(ref);
    for (int i = 0; i < 6; ++i) world.tick(0.02f);  // 0.52 s
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    auto o = objWith<Spy>("O", {"keep", "drop"});
    GameObject* raw = world.attach(std::move(o));
    world.tick(1.0f / 60);
    // Components keep the order in which they were added, so index 1 is "drop". The cast holds
    // because objWith<Spy> added nothing but Spy components.
    engine::Ref<Spy> drop(static_cast<Spy*>(raw->components()[1].get()));
    world.destroy(drop.get());
    world.tick(1.0f / 60);
    EXPECT_FALSE(drop);
    ASSERT_EQ(raw->components().size(), 1u);
    EXPECT_EQ(raw->getComponent<Spy>()->label, "keep");
}

TEST_F(LifecycleTest, ComponentsDestroyedInOnCreateOfAnEarlierOneAreSkipped) {
    // A component that destroys its object during create: later components get nothing.
    struct Suicidal : engine::Component {
        void onCreate() override {
            journal().push_back("suicide");
            // The request comes while attach is still working through this object's components, so
            // the Spy behind it must be skipped within that same pass. It also gets no deactivate
            // or destroy, having had no create.
            world().destroy(gameObject());
        }
    };
    auto o = std::make_unique<GameObject>("O");
    o->addComponent<Suicidal>();
    o->addComponent<Spy>()->label = "after";
    world.attach(std::move(o));
    world.tick(1.0f / 60);
    EXPECT_EQ(journal(), (std::vector<std::string>{"suicide"}));
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatorAndAreBounded) {
    auto o = objWith<Spy>("S", {"s"});
    o->getComponent<Spy>()->logFrames = true;
    world.attach(std::move(o));
    world.time().setFixedDeltaTime(0.02f);
    world.time().setMaxStepsPerFrame(4);
    // 0.05 = 2 x 0.02 + 0.01. The remainder is carried over, so the next 0.01 completes a third
    // step.
    world.tick(0.05f);  // two steps, 0.01 left over
    EXPECT_EQ(testing_support::journalWith("s.step").size(), 2u);
    world.tick(0.01f);  // the left-over makes a third
    EXPECT_EQ(testing_support::journalWith("s.step").size(), 3u);
    // Emptied so that the last count covers the hitch alone: 1.0 / 0.02 would be 50 steps, and the
    // limit cuts it to 4.
    journal().clear();
    world.tick(1.0f);  // a hitch: bounded to 4 steps
    EXPECT_EQ(testing_support::journalWith("s.step").size(), 4u);
}

TEST_F(LifecycleTest, TimeScaleScalesFrameTimeButNotRealTime) {
    world.time().setTimeScale(0.5f);
    world.tick(0.1f);
    EXPECT_FLOAT_EQ(world.time().deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), 0.1f);
    // The totals are compared with double literals, and 0.1f is not exactly 0.1, hence a
    // tolerance.
    EXPECT_NEAR(world.time().time(), 0.05, 1e-6);
    EXPECT_NEAR(world.time().unscaledTime(), 0.1, 1e-6);
}

}  // namespace
