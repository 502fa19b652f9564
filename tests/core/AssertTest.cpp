#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>

using engine::AssertInfo;
using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::World;

namespace {

int g_failures = 0;
bool g_replicate = true;
std::string g_lastMessage;

void recordFailure(const AssertInfo& info) {
    ++g_failures;
    g_lastMessage = info.message;
}

class AssertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_failures = 0;
        g_lastMessage.clear();
        g_replicate = true;
        engine::log::clearRecent();
    }
    void TearDown() override { engine::setAssertHandler(nullptr); }
    World world;
};

// On destroy, asks for one more object to be created and destroyed: the chain never settles.
class Replicator : public Component {
  public:
    void onDestroy() override {
        if (!g_replicate) return;
        GameObject* next = world().createObject("Next");
        next->addComponent<Replicator>();
        world().destroy(next);
    }
};

bool logHas(const std::string& needle) {
    for (const auto& e : engine::log::recent())
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace

#if defined(SD_ASSERTS)

// Leaves the failing call, so the code after a failed assert never runs (as in a real abort).
struct AssertFired {};
void recordAndLeave(const AssertInfo& info) {
    recordFailure(info);
    throw AssertFired{};
}

TEST_F(AssertTest, DereferencingADeadRefAbortsWithTheDefaultHandler) {
    GameObject* obj = world.createObject("Doomed");
    Ref<GameObject> ref(obj);
    world.destroy(obj);
    world.tick(1.0f / 60);
    ASSERT_FALSE(ref);
    EXPECT_DEATH({ [[maybe_unused]] GameObject& g = *ref; }, "dereferenced a Ref whose target is destroyed");
}

TEST_F(AssertTest, ReplacedHandlerSeesDeadDereferenceButNotLiveOne) {
    engine::setAssertHandler(&recordAndLeave);
    GameObject* obj = world.createObject("Target");
    Ref<GameObject> ref(obj);
    EXPECT_EQ(&*ref, obj);
    EXPECT_EQ(g_failures, 0);

    Ref<GameObject> empty;
    EXPECT_THROW({ [[maybe_unused]] GameObject& g = *empty; }, AssertFired);
    EXPECT_EQ(g_failures, 1);
    EXPECT_NE(g_lastMessage.find("dereferenced a Ref"), std::string::npos);
}

#endif

TEST_F(AssertTest, DestroyChainThatNeverSettlesIsReportedAndLeftForTheNextFrame) {
    engine::setAssertHandler(&recordFailure);
    GameObject* first = world.createObject("First");
    first->addComponent<Replicator>();
    world.destroy(first);
    world.tick(1.0f / 60);
    EXPECT_TRUE(logHas("still pending after 64 rounds"));
#if defined(SD_ASSERTS)
    EXPECT_EQ(g_failures, 1);
#endif
    // The game goes on: the next frame handles what was left (and trips again, as the chain is endless).
    world.tick(1.0f / 60);
#if defined(SD_ASSERTS)
    EXPECT_EQ(g_failures, 2);
#endif
    // Once the handlers stop replicating, the rest goes at the next frame without a report.
    g_replicate = false;
    world.tick(1.0f / 60);
#if defined(SD_ASSERTS)
    EXPECT_EQ(g_failures, 2);
#endif
    EXPECT_EQ(world.find("Next"), nullptr);
}

TEST_F(AssertTest, RepeatedConfigFaultIsLoggedOnce) {
    engine::log::resetFaults();
    for (int i = 0; i < 100; ++i) engine::log::configFault("/Car/Wheel", "WheelDestroy", "no prop component");
    engine::log::configFault("/Car/Wheel", "WheelDestroy", "another fault");
    int lines = 0;
    for (const auto& e : engine::log::recent())
        if (e.text.find("config: [/Car/Wheel] WheelDestroy") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 2);
}
