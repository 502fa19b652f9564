/*
 * Opens an analytics session when the scene starts, then sends a fixed run of user settings,
 * events and two fetches. onStart drives it all in one pass, and the order matters: the key and
 * options come first, the session next, and the calls that report through it last. Results of the
 * fetches come back through the listener objects registered here. The listeners write to the debug
 * log, and the config listener also calls back into the SDK to activate what was fetched.
 */
#include "game/analytics/VanticManager.h"

#include "platform/analytics/AnalyticsSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

using namespace engine::analytics;

VanticManager::VanticManager() = default;

// Runs the whole sequence synchronously. The status returned by each log call is only written out,
// so a rejected event does not stop the steps after it.
void VanticManager::onStart() {
    // The key is a build setting, read when the scene starts; it is never written to the log.
    apiKey = engine::AnalyticsSystem::apiKey(world());
    AnalyticsSdk& sdk = world().system<engine::AnalyticsSystem>().sdk();

    // The options are filled before startSession because they are handed over in that call. The
    // messaging listener travels with them, so it is already known when the session begins.
    SessionOptions options;
    options.crashReporting = true;
    options.logEnabled = true;
    options.logLevel = SdkLogLevel::Debug;
    options.messaging = true;
    options.messagingListener = std::make_shared<MyMessagingListener>();
    sdk.startSession(options, apiKey);

    engine::log::debug("AgentVersion: ", sdk.agentVersion());
    engine::log::debug("ReleaseVersion: ", sdk.releaseVersion());

    // Replaces the Debug level given in the options with Verbose for the rest of the run.
    sdk.setLogEnabled(true);
    sdk.setLogLevel(SdkLogLevel::Verbose);

    sdk.setAge(36);
    sdk.setGender(Gender::Female);
    sdk.setReportLocation(true);
    sdk.setUserProperty(kRegisteredUserProperty, "True");

    EventStatus s = sdk.logEvent("Morva Event");
    engine::log::debug("Log Morva Event status: ", statusName(s));

    // The final true makes this a timed event. endTimedEvent identifies it by name, so the two
    // strings must stay identical.
    s = sdk.logEvent("Morva Event Params Timed", {{"Author", "Vantic"}, {"Status", "Registered"}}, true);
    engine::log::debug("Log Morva Event with parameters timed status: ", statusName(s));
    sdk.endTimedEvent("Morva Event Params Timed");

    s = sdk.logStandardEvent(StandardEvent::AppActivated);
    engine::log::debug("Log Morva Standard Event status: ", statusName(s));

    StandardParams params;
    // Standard parameters are keyed by enum, while "note" goes through the overload that takes a
    // plain string key. ParamValue::of wraps each value with its own type, here a number, a bool
    // and strings.
    params.add(StandardParam::TotalAmount, ParamValue::of(34.99))
        .add(StandardParam::Success, ParamValue::of(true))
        .add(StandardParam::ItemName, ParamValue::of(std::string("book 1")))
        .add(std::string("note"), ParamValue::of(std::string("This is an awesome book to purchase !!!")));
    s = sdk.logStandardEvent(StandardEvent::Purchased, params);
    engine::log::debug("Log Morva Standard Event with parameters status: ", statusName(s));

    // Registered before fetchConfig so that a result arriving quickly still finds its listener.
    // The listener keeps a reference to sdk, which must therefore outlive it. The segmentation
    // pair below follows the same order.
    sdk.registerConfigListener(std::make_shared<MyConfigListener>(sdk));
    sdk.fetchConfig();

    sdk.registerSegmentationListener(std::make_shared<MyPublisherSegmentationListener>());
    sdk.fetchSegmentation();
}

// Does not call complete(): the fetched values still have to be activated, and onActivateComplete
// logs the message after that.
void MyConfigListener::onFetchSuccess() {
    engine::log::debug("Config Fetch Completed with state: Success");
    sdk_.activateConfig();
}

void MyConfigListener::onFetchNoChange() {
    engine::log::debug("Config Fetch Completed with state: No Change");
    complete();
}

// Calls complete() even while a retry is pending, so one fetch can log the welcome message more
// than once.
void MyConfigListener::onFetchError(bool isRetrying) {
    engine::log::debug("Config Fetch Completed with state: Fail - ", isRetrying ? "Retrying" : "End");
    complete();
}

void MyConfigListener::onActivateComplete(bool isCache) {
    engine::log::debug("Config Fetch Completed with state: Activate Completed - ",
                       isCache ? "Cached" : "New");
    complete();
}

// Shared last step of the no-change, error and activation paths. The second argument is the
// fallback text.
void MyConfigListener::complete() {
    engine::log::debug("Get Config Welcome message: ", sdk_.configString("welcome_message", "Welcome!"));
}

void MyPublisherSegmentationListener::onFetched(const std::map<std::string, std::string>& segments) {
    // A missing "segments" key is logged as empty text, since the end iterator must not be
    // dereferenced.
    auto it = segments.find("segments");
    engine::log::debug("Vantic Publisher Segmentation Fetched: ",
                       it == segments.end() ? std::string() : it->second);
}

bool MyMessagingListener::onNotificationReceived(const Notification& n) {
    engine::log::debug("Vantic Messaging Notification Received: ", n.title);
    return false;
}

bool MyMessagingListener::onNotificationClicked(const Notification& n) {
    engine::log::debug("Vantic Messaging Notification Clicked: ", n.title);
    return false;
}

void MyMessagingListener::onNotificationCancelled(const Notification& n) {
    engine::log::debug("Vantic Messaging Notification Cancelled: ", n.title);
}

void MyMessagingListener::onTokenRefresh(const std::string&) {
    // The token is a credential of the device: it is not written to the log.
    engine::log::debug("Vantic Messaging Token Refresh: ");
}

void MyMessagingListener::onNonVanticNotificationReceived() {
    engine::log::debug("Vantic Messaging Non-Vantic Notification.");
}

}  // namespace game
