#include "platform/core/EventHook.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/support/TestComponents.h"
#include "tests/support/VectorNear.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;
using engine::World;

// Tolerance of the vector checks below.
constexpr float kEps = 1e-4f;

namespace {

TEST(Handles, ReadNullAfterDestructionWithoutTouchingFreedMemory) {
    World world;
    GameObject* o = world.createObject("O");
    auto* spy = o->addComponent<testing_support::Spy>();
    Ref<GameObject> ro(o);
    Ref<testing_support::Spy> rs(spy);
    Ref<engine::Component> base = rs;  // converts to a base handle
    world.destroy(o);
    // destroy() is followed by a tick because the object goes during the frame. The base-class
    // handle has to turn null along with the two typed ones.
    world.tick(0.01f);
    EXPECT_FALSE(ro);
    EXPECT_TRUE(rs == nullptr);
    EXPECT_EQ(base.get(), nullptr);
}

TEST(Tree, WorldAndLocalConversionsThroughAHierarchy) {
    World world;
    GameObject* parent = world.createObject("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(Quaternion::euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = world.createObject("Child", parent);
    child->transform().setLocalPosition({0, 0, 1});
    // Heading 90 turns local forward to +X; scale 2 doubles the offset.
    EXPECT_VEC3_NEAR(child->transform().position(), Vector3(12, 0, 0), kEps);
    EXPECT_VEC3_NEAR(child->transform().forward(), Vector3(1, 0, 0), kEps);
    EXPECT_VEC3_NEAR(parent->transform().inverseTransformPoint({12, 0, 0}), Vector3(0, 0, 1), kEps);
    EXPECT_VEC3_NEAR(parent->transform().transformDirection({0, 0, 1}), Vector3(1, 0, 0), kEps);

    // Reparenting to the root keeps the world pose.
    child->setParent(nullptr, true);
    EXPECT_VEC3_NEAR(child->transform().position(), Vector3(12, 0, 0), kEps);
    EXPECT_VEC3_NEAR(child->transform().localScale(), Vector3(2, 2, 2), kEps);
    EXPECT_EQ(world.find("/Child"), child);
    EXPECT_EQ(world.find("/Parent/Child"), nullptr);
}

TEST(Tree, FindByTagAndComponentsOnParentAndChildren) {
    World world;
    GameObject* root = world.createObject("Root");
    GameObject* mid = world.createObject("Mid", root);
    GameObject* leaf = world.createObject("Leaf", mid);
    leaf->setTag("Player");
    auto* spy = root->addComponent<testing_support::Spy>();
    auto* leafSpy = leaf->addComponent<testing_support::LateSpy>();
    EXPECT_EQ(world.findWithTag("Player"), leaf);
    // The search begins at the object itself, and a derived type matches. Mid has no Spy of its
    // own, so the next search climbs to the root.
    EXPECT_EQ(leaf->getComponentInParent<testing_support::Spy>(), leafSpy);  // LateSpy is a Spy
    EXPECT_EQ(mid->getComponentInParent<testing_support::Spy>(), spy);
    EXPECT_EQ(root->getComponentInChildren<testing_support::LateSpy>(), leafSpy);
    EXPECT_EQ(root->findChild("Mid/Leaf"), leaf);
    EXPECT_EQ(leaf->findChild("../.."), root);
    // Only Mid is switched off, yet Leaf below it counts as inactive too. Passing true to the
    // search brings inactive objects back in.
    mid->setActive(false);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);  // inactive objects are not found
    EXPECT_EQ(root->getComponentInChildren<testing_support::LateSpy>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<testing_support::LateSpy>(true), leafSpy);
}

TEST(Tree, ReparentingCannotMakeACycle) {
    World world;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B", a);
    // B is already under A, so this request would close a loop. It is ignored, and both parent
    // links stay as they were.
    a->setParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST(Hooks, PersistentCallsThenListenersAndSafeWhileChanging) {
    engine::EventHook hook;
    std::vector<std::string> order;
    hook.addCall("call", [&] { order.push_back("call"); });
    engine::EventHook::ListenerId id = 0;
    // The id is declared first so that the lambda can capture it by reference. It gets its value
    // when addListener returns, before the first invoke.
    id = hook.addListener([&] {
        order.push_back("listener");
        hook.removeListener(id);  // removing itself while running is safe
    });
    hook.addListener([&] { order.push_back("second"); });
    hook.invoke();
    hook.invoke();
    // The first invoke still reaches "second" although the listener before it removed itself. Only
    // the next invoke lacks "listener".
    EXPECT_EQ(order, (std::vector<std::string>{"call", "listener", "second", "call", "second"}));
}

TEST(Hooks, CopiesChangeApartAndAListenerAddedWhileRunningWaitsForTheNextInvoke) {
    engine::EventHook hook;
    std::vector<std::string> order;
    hook.addCall("call", [&] { order.push_back("call"); });
    bool added = false;
    hook.addListener([&] {
        order.push_back("adder");
        if (!added) hook.addListener([&] { order.push_back("added"); });
        added = true;
    });
    // The copy is taken before any invoke, so it holds the call and the adder but never gets
    // "added".
    engine::EventHook copy = hook;
    copy.addListener([&] { order.push_back("copy only"); });
    // This drops the persistent calls only. The listeners of the copy stay, and the call in 'hook'
    // is untouched.
    copy.clearCalls();
    hook.invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"call", "adder"}));
    order.clear();
    hook.invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"call", "adder", "added"}));
    order.clear();
    // The copied adder shares the captured 'added' flag, which is true by now, so this run adds
    // nothing to either hook.
    copy.invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"adder", "copy only"}));
    EXPECT_EQ(hook.calls().size(), 1u);
    EXPECT_EQ(hook.listenerCount(), 2);
    EXPECT_EQ(copy.listenerCount(), 2);
}

TEST(Log, ConfigFaultIsReportedOncePerObjectComponentAndFault) {
    engine::log::resetFaults();
    engine::log::clearRecent();
    for (int i = 0; i < 3; ++i) engine::log::configFault("/Car", "Player_Basics", "no Rigidbody");
    // The same fault on another object is a fault of its own and gets its own line.
    engine::log::configFault("/Car2", "Player_Basics", "no Rigidbody");
    EXPECT_EQ(engine::log::countRecent("config: [/Car] Player_Basics: no Rigidbody"), 1);
    EXPECT_EQ(engine::log::countRecent("config: [/Car2] Player_Basics: no Rigidbody"), 1);
}

TEST(RandomGen, SeededRunsRepeatAndIntegerRangesIncludeBothEnds) {
    engine::Random a, b;
    a.seed(42);
    b.seed(42);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        int x = a.rangeInclusive(1, 6);
        EXPECT_EQ(x, b.rangeInclusive(1, 6));
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 6);
        sawLo |= x == 1;
        sawHi |= x == 6;
        float f = a.value();
        // The value is drawn and dropped to keep b level with a. Without it the next pair of
        // integers would come from different places in the sequence.
        b.value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // With 2000 draws from six values, missing an end would point to a range that leaves it out,
    // not to bad luck.
    EXPECT_TRUE(sawLo && sawHi);
}

}  // namespace
