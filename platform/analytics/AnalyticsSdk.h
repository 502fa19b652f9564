// The analytics client the game talks to: sessions, events (plain, with text
// parameters, timed, standard with typed parameters), user settings, remote
// configuration, publisher segmentation and push messaging. The game sees only
// this interface; AnalyticsSystem holds the implementation in use (the local
// one by default: it records everything and needs no network).
//
// Listener callbacks are delivered on the main thread from the system's frame
// hook, never inside the call that asked for them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::analytics {

enum class EventStatus { Success, NotStarted, Failed };
const char* statusName(EventStatus s);

enum class SdkLogLevel { Verbose, Debug, Info, Warning, Error };
enum class Gender { Unknown, Male, Female };

struct Notification {
    std::string title;
    std::string body;
    std::string clickAction;
    std::map<std::string, std::string> data;
};

class MessagingListener {
  public:
    virtual ~MessagingListener() = default;
    // True when the listener handled the notification itself.
    virtual bool onNotificationReceived(const Notification& n) = 0;
    virtual bool onNotificationClicked(const Notification& n) = 0;
    virtual void onNotificationCancelled(const Notification& n) = 0;
    virtual void onTokenRefresh(const std::string& token) = 0;
    // A notification of another push service.
    virtual void onNonVanticNotificationReceived() = 0;
};

class ConfigListener {
  public:
    virtual ~ConfigListener() = default;
    virtual void onFetchSuccess() = 0;
    virtual void onFetchNoChange() = 0;
    virtual void onFetchError(bool isRetrying) = 0;
    virtual void onActivateComplete(bool isCache) = 0;
};

class SegmentationListener {
  public:
    virtual ~SegmentationListener() = default;
    virtual void onFetched(const std::map<std::string, std::string>& segments) = 0;
};

struct SessionOptions {
    bool crashReporting = false;
    bool logEnabled = false;
    SdkLogLevel logLevel = SdkLogLevel::Warning;
    bool messaging = false;
    std::shared_ptr<MessagingListener> messagingListener;
};

// Standard events and parameters of the service.
enum class StandardEvent { AppActivated, Purchased };
enum class StandardParam { TotalAmount, Success, ItemName };
// A typed parameter value: a double, a boolean or a text.
struct ParamValue {
    enum class Kind { Double, Bool, Text } kind = Kind::Text;
    double number = 0.0;
    bool flag = false;
    std::string text;
    static ParamValue of(double d) { return {Kind::Double, d, false, {}}; }
    static ParamValue of(bool b) { return {Kind::Bool, 0.0, b, {}}; }
    static ParamValue of(std::string t) { return {Kind::Text, 0.0, false, std::move(t)}; }
};
struct ParamKey {
    bool standard = true;
    StandardParam key = StandardParam::TotalAmount;
    std::string custom;  // the key's name when not a standard one
};
struct StandardParams {
    // In the order they were added; the key is a standard one or a custom name.
    std::vector<std::pair<ParamKey, ParamValue>> values;
    StandardParams& add(StandardParam k, ParamValue v) {
        values.push_back({ParamKey{true, k, {}}, std::move(v)});
        return *this;
    }
    StandardParams& add(std::string custom, ParamValue v) {
        values.push_back({ParamKey{false, StandardParam::TotalAmount, std::move(custom)}, std::move(v)});
        return *this;
    }
};

// The service's standard registered-user property.
inline constexpr const char* kRegisteredUserProperty = "registered_user";

class AnalyticsSdk {
  public:
    virtual ~AnalyticsSdk() = default;

    virtual void startSession(const SessionOptions& options, const std::string& apiKey) = 0;
    virtual bool sessionStarted() const = 0;
    virtual int agentVersion() const = 0;
    virtual std::string releaseVersion() const = 0;
    virtual void setLogEnabled(bool on) = 0;
    virtual void setLogLevel(SdkLogLevel level) = 0;

    virtual void setAge(int age) = 0;
    virtual void setGender(Gender g) = 0;
    virtual void setReportLocation(bool on) = 0;
    virtual void setUserProperty(const std::string& key, const std::string& value) = 0;

    virtual EventStatus logEvent(const std::string& name) = 0;
    virtual EventStatus logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                                 bool timed) = 0;
    virtual void endTimedEvent(const std::string& name) = 0;
    virtual EventStatus logStandardEvent(StandardEvent e) = 0;
    virtual EventStatus logStandardEvent(StandardEvent e, const StandardParams& params) = 0;

    virtual void registerConfigListener(std::shared_ptr<ConfigListener> l) = 0;
    virtual void fetchConfig() = 0;
    virtual void activateConfig() = 0;
    virtual std::string configString(const std::string& key, const std::string& defaultValue) const = 0;

    virtual void registerSegmentationListener(std::shared_ptr<SegmentationListener> l) = 0;
    virtual void fetchSegmentation() = 0;

    // Forgets every listener registered so far (configuration, segmentation and the session's
    // messaging listener). Answers still due are delivered to none of them. Listeners belong to
    // the scene that registered them: AnalyticsSystem calls this when a scene goes.
    virtual void dropListeners() = 0;

    // Delivers callbacks that are due (called once per frame by AnalyticsSystem).
    virtual void poll() = 0;
};

}  // namespace engine::analytics
