/*
 * Runs the game's analytics start-up against a local client that records what it is sent, and
 * checks those records together with the recent log lines. The fixture installs the client in a
 * world, and start() then adds the manager and ticks a few frames, because fetch answers arrive on
 * later frames. Anything that shapes the start, such as remote values, fetch outcomes, segments or
 * the key in the environment, has to be set between those two steps. Some tests call SetUp() again
 * to get a fresh client within one test.
 */
#include "game/analytics/VanticManager.h"
#include "platform/analytics/AnalyticsSystem.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using engine::analytics::LocalAnalytics;
namespace elog = engine::log;

namespace {

class VanticTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The environment belongs to the whole process, so a key set outside or left by another
        // test would otherwise change the result.
        unsetenv("SCRAPDASH_ANALYTICS_KEY");
        auto sdk = std::make_unique<LocalAnalytics>();
        double t = 100.0;
        // Each reading moves the clock on by 1 ms, starting at 100.001, so durations depend on the
        // number of readings and not on the machine's speed.
        sdk->setClock([t]() mutable { return t += 0.001; });
        // Taken before the move, since sdk is empty afterwards. The pointer does not own the
        // client and has to be refreshed whenever another one is installed, which is why it is set
        // here.
        local = sdk.get();
        world.system<engine::AnalyticsSystem>().install(std::move(sdk));
        // Comes last so that nothing logged during the installation counts towards a test's lines.
        elog::clearRecent();
    }
    void start(int frames = 3) {
        world.createObject("Analytics")->addComponent<game::VanticManager>();
        for (int i = 0; i < frames; ++i) world.tick(1.0f / 60);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : elog::recent()) out.push_back(e.text);
        return out;
    }
    engine::World world;
    LocalAnalytics* local = nullptr;
};

TEST_F(VanticTest, StartUpSendsTheFixedSettingsAndEventsInOrder) {
    local->setRemoteValues({{"welcome_message", "Hello driver"}});
    start();
    const auto& opt = local->sessionOptions();
    EXPECT_TRUE(local->sessionStarted());
    EXPECT_TRUE(opt.crashReporting);
    EXPECT_TRUE(opt.logEnabled);
    EXPECT_EQ(opt.logLevel, engine::analytics::SdkLogLevel::Debug);
    EXPECT_TRUE(opt.messaging);
    EXPECT_NE(dynamic_cast<game::MyMessagingListener*>(opt.messagingListener.get()), nullptr);
    // The level in the session options (Debug, above) and the client's own level (Verbose) are
    // separate settings, and the start-up sets them differently.
    EXPECT_EQ(local->logLevel(), engine::analytics::SdkLogLevel::Verbose);
    EXPECT_EQ(local->age(), 36);
    EXPECT_EQ(local->gender(), engine::analytics::Gender::Female);
    EXPECT_TRUE(local->reportLocation());

    std::vector<std::string> kinds;
    for (const auto& r : local->records()) kinds.push_back(r.kind + ":" + r.name);
    // Compares the whole list, so a missing, extra or reordered call fails. The fixed indexes used
    // below (3, 5 and 8) rely on this order.
    EXPECT_EQ(kinds,
              (std::vector<std::string>{
                  "session:start", "user:age", "user:gender", "property:registered_user", "event:Morva Event",
                  "timedStart:Morva Event Params Timed", "timedEnd:Morva Event Params Timed",
                  "standard:app_activated", "standard:purchased"}));
    const auto& timed = local->records()[5];
    EXPECT_EQ(timed.params,
              (std::map<std::string, std::string>{{"Author", "Vantic"}, {"Status", "Registered"}}));
    // At 1 ms per clock reading, this allows only a handful of readings between the start and the
    // end of the timed event.
    EXPECT_LT(local->timedDuration("Morva Event Params Timed"), 0.01) << "ended in the call that started it";
    const auto& bought = local->records()[8];
    EXPECT_EQ(bought.params.at("total_amount"), "34.99");
    EXPECT_EQ(bought.params.at("success"), "true");
    EXPECT_EQ(bought.params.at("item_name"), "book 1");
    EXPECT_EQ(bought.params.at("note"), "This is an awesome book to purchase !!!");
    // The property is sent as "True" with a capital, unlike the purchase's lowercase "true"; both
    // spellings are compared exactly.
    EXPECT_EQ(local->records()[3].params.at("value"), "True");

    std::vector<std::string> expected = {
        "AgentVersion: 1",
        "ReleaseVersion: 1.0.0-local",
        "Log Morva Event status: Success",
        "Log Morva Event with parameters timed status: Success",
        "Log Morva Standard Event status: Success",
        "Log Morva Standard Event with parameters status: Success",
        // Callbacks arrive on later frames: the fetch answers in the order asked, activation after.
        "Config Fetch Completed with state: Success",
        "Vantic Publisher Segmentation Fetched: ",
        "Config Fetch Completed with state: Activate Completed - New",
        "Get Config Welcome message: Hello driver",
    };
    // An exact match of the whole log: the six synchronous lines come first, then the fetch
    // answers. The segmentation line has nothing after its colon because no segments were set.
    EXPECT_EQ(lines(), expected);
}

TEST_F(VanticTest, ConfigOutcomesAndTheWelcomeDefault) {
    struct Case {
        LocalAnalytics::FetchOutcome outcome;
        bool retrying;
        bool cached;
        const char* stateLine;
    } cases[] = {
        {LocalAnalytics::FetchOutcome::Fail, true, false,
         "Config Fetch Completed with state: Fail - Retrying"},
        {LocalAnalytics::FetchOutcome::Fail, false, false, "Config Fetch Completed with state: Fail - End"},
        {LocalAnalytics::FetchOutcome::NoChange, false, false,
         "Config Fetch Completed with state: No Change"},
        {LocalAnalytics::FetchOutcome::Success, false, true,
         "Config Fetch Completed with state: Activate Completed - Cached"},
    };
    for (const auto& c : cases) {
        SetUp();
        // Removes the previous case's manager, so that only the one made by start() can log for
        // this case.
        world.clear();
        // Set before start(), which is what triggers the fetch that uses this outcome.
        local->setFetchOutcome(c.outcome, c.retrying);
        local->setActivateFromCache(c.cached);
        start();  // no remote "welcome_message" in any case
        EXPECT_EQ(elog::countRecent(c.stateLine), 1) << c.stateLine;
        // The welcome line is logged whatever the fetch outcome, even after a failure, and falls
        // back to the default text.
        EXPECT_EQ(elog::countRecent("Get Config Welcome message: Welcome!"), 1) << c.stateLine;
    }
}

TEST_F(VanticTest, SegmentsAndMessagingOnlyLog) {
    local->setSegments({{"segments", "whales,racers"}});
    start();
    EXPECT_EQ(elog::countRecent("Vantic Publisher Segmentation Fetched: whales,racers"), 1);

    auto* msg = local->messagingListener();
    ASSERT_NE(msg, nullptr);
    engine::analytics::Notification n{"Double coins", "Today only", "open", {{"k", "v"}}};
    // Both calls return false although they log the notification.
    EXPECT_FALSE(msg->onNotificationReceived(n));
    EXPECT_FALSE(msg->onNotificationClicked(n));
    msg->onNotificationCancelled(n);
    msg->onTokenRefresh("secret-device-token-123");
    msg->onNonVanticNotificationReceived();
    EXPECT_EQ(elog::countRecent("Vantic Messaging Notification Received: Double coins"), 1);
    EXPECT_EQ(elog::countRecent("Vantic Messaging Notification Clicked: Double coins"), 1);
    EXPECT_EQ(elog::countRecent("Vantic Messaging Notification Cancelled: Double coins"), 1);
    EXPECT_EQ(elog::countRecent("Vantic Messaging Token Refresh: "), 1);
    EXPECT_EQ(elog::countRecent("Vantic Messaging Non-Vantic Notification."), 1);
    // The refresh is logged, but the token itself must not appear in any recent line.
    for (const auto& l : lines()) EXPECT_EQ(l.find("secret-device-token"), std::string::npos) << l;
}

// A reload (holding W reloads the level every frame) ends the scene that registered
// the listeners: the client forgets them, and the new start registers its own, so every fetch
// answers once however many reloads came before.
TEST_F(VanticTest, ReloadsLeaveOnlyTheNewScenesListeners) {
    const char* kSuccess = "Config Fetch Completed with state: Success";
    const char* kActivated = "Config Fetch Completed with state: Activate Completed - New";
    const char* kWelcome = "Get Config Welcome message: Welcome!";
    const char* kSegments = "Vantic Publisher Segmentation Fetched: ";
    // Three frames let every answer arrive before the next reload; one frame reloads while answers
    // may still be pending, which tests that those do not reach a scene that is gone.
    for (int framesPerStart : {3, 1}) {
        SCOPED_TRACE(framesPerStart);
        SetUp();
        world.clear();
        // If old listeners survived, the second round would already count 2 of each line, and the
        // last one 40.
        for (int reload = 0; reload < 40; ++reload) {
            world.clear();  // what a scene load does first
            // Cleared after the old scene has gone and before the new start, so each round counts
            // only its own lines.
            elog::clearRecent();
            start(framesPerStart);
            // Given the frames to answer, a start's fetches answer once each.
            if (framesPerStart == 3) {
                ASSERT_EQ(elog::countRecent(kSuccess), 1) << "reload " << reload;
                ASSERT_EQ(elog::countRecent(kActivated), 1) << "reload " << reload;
                ASSERT_EQ(elog::countRecent(kWelcome), 1) << "reload " << reload;
                ASSERT_EQ(elog::countRecent(kSegments), 1) << "reload " << reload;
            }
        }
        // Lets answers still pending from the last start arrive now, before the log is cleared, so
        // they are not counted with the fetches below.
        for (int i = 0; i < 3; ++i) world.tick(1.0f / 60);
        // One more fetch of each kind reaches exactly one listener.
        elog::clearRecent();
        // This one call leads to three of the counted lines (success, activation and welcome); the
        // segmentation fetch gives the fourth.
        local->fetchConfig();
        local->fetchSegmentation();
        for (int i = 0; i < 3; ++i) world.tick(1.0f / 60);
        EXPECT_EQ(elog::countRecent(kSuccess), 1);
        EXPECT_EQ(elog::countRecent(kActivated), 1);
        EXPECT_EQ(elog::countRecent(kWelcome), 1);
        EXPECT_EQ(elog::countRecent(kSegments), 1);
        EXPECT_NE(local->messagingListener(), nullptr);
    }
}

TEST_F(VanticTest, ApiKeyIsASettingWithTheShippedDefaultAndNeverLogged) {
    // Read while the variable is unset, so this is the built-in default; the different key set
    // next shows that the environment takes precedence.
    EXPECT_EQ(engine::AnalyticsSystem::apiKey(world), "HX2FGI2BXDX1NUU2SC8U");
    setenv("SCRAPDASH_ANALYTICS_KEY", "ABCDEFGHIJ0123456789", 1);
    start();
    EXPECT_TRUE(local->apiKeyValid());
    EXPECT_EQ(world.find("/Analytics")->getComponent<game::VanticManager>()->ApiKey(),
              "ABCDEFGHIJ0123456789");
    // Searches for the key actually in use, so logging it from any step of the start-up would fail
    // here.
    for (const auto& l : lines()) EXPECT_EQ(l.find("ABCDEFGHIJ0123456789"), std::string::npos) << l;
    unsetenv("SCRAPDASH_ANALYTICS_KEY");
}

TEST_F(VanticTest, AMalformedKeyLeavesTheSessionUnstartedAndEventsReportIt) {
    setenv("SCRAPDASH_ANALYTICS_KEY", "not-a-key", 1);
    start();
    // A refused key does not stop the start-up: the manager still sends its events, and each
    // result comes back as a status that it logs.
    EXPECT_FALSE(local->sessionStarted());
    EXPECT_EQ(elog::countRecent("Log Morva Event status: SessionNotStarted"), 1);
    // Unset again so that later tests in this process, including those without this fixture, do
    // not inherit the bad key.
    unsetenv("SCRAPDASH_ANALYTICS_KEY");
}

}  // namespace
