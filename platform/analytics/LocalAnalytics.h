// The analytics client used when no hosted service is configured: it records
// every call (for tests and for the log at debug level) and answers
// configuration fetches from a local table, with callbacks on the next poll.
#pragma once

#include "platform/analytics/AnalyticsSdk.h"

#include <deque>
#include <functional>

namespace engine::analytics {

class LocalAnalytics : public AnalyticsSdk {
  public:
    struct Record {
        std::string kind;  // "session", "event", "timedStart", "timedEnd", "standard", "user", "property"
        std::string name;
        std::map<std::string, std::string> params;
        double time = 0.0;  // seconds on the client's clock
    };

    // Remote configuration values a fetch returns (e.g. the content's defaults file).
    void setRemoteValues(std::map<std::string, std::string> values) { remote_ = std::move(values); }
    // Outcome of the next fetches: success (values changed), no change, or failure (with retry flag).
    enum class FetchOutcome { Success, NoChange, Fail };
    void setFetchOutcome(FetchOutcome o, bool retrying = false) {
        outcome_ = o;
        retrying_ = retrying;
    }
    void setActivateFromCache(bool cached) { activateCached_ = cached; }
    void setSegments(std::map<std::string, std::string> segments) { segments_ = std::move(segments); }
    // Clock for timed events (defaults to a steady clock).
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    const std::vector<Record>& records() const { return records_; }
    const SessionOptions& sessionOptions() const { return options_; }
    bool apiKeyValid() const { return keyValid_; }
    SdkLogLevel logLevel() const { return level_; }
    bool logEnabled() const { return logEnabled_; }
    int age() const { return age_; }
    Gender gender() const { return gender_; }
    bool reportLocation() const { return location_; }
    // Seconds between a timed event's start and end; -1 when it has not ended.
    double timedDuration(const std::string& name) const;
    MessagingListener* messagingListener() const { return options_.messagingListener.get(); }

    void startSession(const SessionOptions& options, const std::string& apiKey) override;
    bool sessionStarted() const override { return started_; }
    int agentVersion() const override { return 1; }
    std::string releaseVersion() const override { return "1.0.0-local"; }
    void setLogEnabled(bool on) override { logEnabled_ = on; }
    void setLogLevel(SdkLogLevel level) override { level_ = level; }
    void setAge(int age) override;
    void setGender(Gender g) override;
    void setReportLocation(bool on) override { location_ = on; }
    void setUserProperty(const std::string& key, const std::string& value) override;
    EventStatus logEvent(const std::string& name) override;
    EventStatus logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                         bool timed) override;
    void endTimedEvent(const std::string& name) override;
    EventStatus logStandardEvent(StandardEvent e) override;
    EventStatus logStandardEvent(StandardEvent e, const StandardParams& params) override;
    void registerConfigListener(std::shared_ptr<ConfigListener> l) override {
        configListeners_.push_back(std::move(l));
    }
    void fetchConfig() override;
    void activateConfig() override;
    std::string configString(const std::string& key, const std::string& defaultValue) const override;
    void registerSegmentationListener(std::shared_ptr<SegmentationListener> l) override {
        segmentListeners_.push_back(std::move(l));
    }
    void fetchSegmentation() override;
    void dropListeners() override;
    void poll() override;

  private:
    double now() const;
    EventStatus record(Record r);

    SessionOptions options_;
    bool started_ = false;
    bool keyValid_ = false;
    bool logEnabled_ = false;
    SdkLogLevel level_ = SdkLogLevel::Warning;
    int age_ = 0;
    Gender gender_ = Gender::Unknown;
    bool location_ = false;
    std::vector<Record> records_;
    std::map<std::string, double> timedStart_;
    std::map<std::string, double> timedDuration_;
    std::map<std::string, std::string> remote_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    std::map<std::string, std::string> segments_;
    FetchOutcome outcome_ = FetchOutcome::Success;
    bool retrying_ = false;
    bool activateCached_ = false;
    std::vector<std::shared_ptr<ConfigListener>> configListeners_;
    std::vector<std::shared_ptr<SegmentationListener>> segmentListeners_;
    int listenerGeneration_ = 0;  // raised by dropListeners: answers asked for before go to nobody
    std::deque<std::function<void()>> due_;
    std::deque<std::function<void()>> running_;  // the batch being run, kept so a poll allocates nothing
    std::function<double()> clock_;
};

}  // namespace engine::analytics
