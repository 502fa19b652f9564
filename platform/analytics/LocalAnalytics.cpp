#include "platform/analytics/LocalAnalytics.h"

#include <cctype>
#include <chrono>
#include <cstdio>

namespace engine::analytics {

const char* statusName(EventStatus s) {
    switch (s) {
        case EventStatus::Success:
            return "Success";
        case EventStatus::NotStarted:
            return "SessionNotStarted";
        case EventStatus::Failed:
            return "Failed";
    }
    return "Failed";
}

namespace {
const char* standardName(StandardEvent e) {
    return e == StandardEvent::AppActivated ? "app_activated" : "purchased";
}
const char* paramName(StandardParam p) {
    switch (p) {
        case StandardParam::TotalAmount:
            return "total_amount";
        case StandardParam::Success:
            return "success";
        case StandardParam::ItemName:
            return "item_name";
    }
    return "";
}
std::string valueText(const ParamValue& v) {
    if (v.kind == ParamValue::Kind::Double) {
        char buf[32];
        // %g keeps six significant digits and drops trailing zeros: 2.50 becomes "2.5" and 1234567
        // becomes "1.23457e+06".
        std::snprintf(buf, sizeof buf, "%g", v.number);
        return buf;
    }
    if (v.kind == ParamValue::Kind::Bool) return v.flag ? "true" : "false";
    return v.text;
}
}  // namespace

double LocalAnalytics::now() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

EventStatus LocalAnalytics::record(Record r) {
    // Calls made before the session starts are dropped, not held back for later.
    if (!started_) return EventStatus::NotStarted;
    r.time = now();
    records_.push_back(std::move(r));
    return EventStatus::Success;
}

void LocalAnalytics::startSession(const SessionOptions& options, const std::string& apiKey) {
    // Keys are 20 upper-case letters and digits. The key itself is never kept or logged.
    keyValid_ = apiKey.size() == 20;
    // The cast matters: the character tests are undefined for negative values, which a plain char
    // may hold for non-ASCII bytes.
    for (char c : apiKey)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))))
            keyValid_ = false;
    options_ = options;
    logEnabled_ = options.logEnabled;
    level_ = options.logLevel;
    // A later call with a malformed key ends a running session: new events then return NotStarted,
    // while earlier records stay.
    started_ = keyValid_;
    if (started_) records_.push_back({"session", "start", {}, now()});
}

void LocalAnalytics::setAge(int age) {
    // The value is kept even without a session; only the record needs one.
    age_ = age;
    record({"user", "age", {{"value", std::to_string(age)}}});
}

void LocalAnalytics::setGender(Gender g) {
    gender_ = g;
    record({"user",
            "gender",
            {{"value", g == Gender::Female ? "female"
                       : g == Gender::Male ? "male"
                                           : "unknown"}}});
}

void LocalAnalytics::setUserProperty(const std::string& key, const std::string& value) {
    record({"property", key, {{"value", value}}});
}

EventStatus LocalAnalytics::logEvent(const std::string& name) {
    return record({"event", name, {}});
}

EventStatus LocalAnalytics::logEvent(const std::string& name,
                                     const std::map<std::string, std::string>& params, bool timed) {
    EventStatus s = record({timed ? "timedStart" : "event", name, params});
    // The start time is read back from the record just appended, so this must follow a Success;
    // after a refusal records_ may be empty. Starting the same name again replaces the earlier
    // start time.
    if (s == EventStatus::Success && timed) timedStart_[name] = records_.back().time;
    return s;
}

void LocalAnalytics::endTimedEvent(const std::string& name) {
    auto it = timedStart_.find(name);
    if (it == timedStart_.end()) return;
    // A start at 10.0 and an end at 12.5 store 2.5. The start entry is erased even when the record
    // is refused, so a second end for the same name does nothing.
    if (record({"timedEnd", name, {}}) == EventStatus::Success)
        timedDuration_[name] = records_.back().time - it->second;
    timedStart_.erase(it);
}

double LocalAnalytics::timedDuration(const std::string& name) const {
    auto it = timedDuration_.find(name);
    return it == timedDuration_.end() ? -1.0 : it->second;
}

EventStatus LocalAnalytics::logStandardEvent(StandardEvent e) {
    return record({"standard", standardName(e), {}});
}

EventStatus LocalAnalytics::logStandardEvent(StandardEvent e, const StandardParams& params) {
    Record r{"standard", standardName(e), {}};
    for (const auto& [key, value] : params.values) {
        std::string k = key.standard ? paramName(key.key) : key.custom;
        // Parameters are stored by name, so one added twice keeps its last value and the order of
        // adding is lost.
        r.params[k] = valueText(value);
    }
    return record(std::move(r));
}

void LocalAnalytics::fetchConfig() {
    // The closure remembers the listener generation at the time of the request. If it was 0 and
    // dropListeners has since raised it to 1, the answer reaches nobody, not even listeners
    // registered afterwards.
    due_.push_back([this, gen = listenerGeneration_] {
        // This copy comes before the generation check, so fetched values survive a change of scene
        // even when nobody is told.
        if (outcome_ == FetchOutcome::Success) fetched_ = remote_;
        if (gen != listenerGeneration_) return;
        // The loop runs over a copy of the list, because a callback may register or drop
        // listeners, which would invalidate iterators into the original. The copied pointers also
        // keep each listener alive until the loop ends.
        for (auto& l : std::vector<std::shared_ptr<ConfigListener>>(configListeners_)) {
            switch (outcome_) {
                case FetchOutcome::Success:
                    l->onFetchSuccess();
                    break;
                case FetchOutcome::NoChange:
                    l->onFetchNoChange();
                    break;
                case FetchOutcome::Fail:
                    l->onFetchError(retrying_);
                    break;
            }
        }
    });
}

void LocalAnalytics::activateConfig() {
    due_.push_back([this, gen = listenerGeneration_] {
        // Closures run in the order they were queued, so a fetch followed by an activation in the
        // same frame makes the new values readable after one poll.
        active_ = fetched_;
        if (gen != listenerGeneration_) return;
        for (auto& l : std::vector<std::shared_ptr<ConfigListener>>(configListeners_))
            l->onActivateComplete(activateCached_);
    });
}

std::string LocalAnalytics::configString(const std::string& key, const std::string& defaultValue) const {
    auto it = active_.find(key);
    return it == active_.end() ? defaultValue : it->second;
}

void LocalAnalytics::dropListeners() {
    configListeners_.clear();
    segmentListeners_.clear();
    options_.messagingListener.reset();
    ++listenerGeneration_;
}

void LocalAnalytics::fetchSegmentation() {
    due_.push_back([this, gen = listenerGeneration_] {
        if (gen != listenerGeneration_) return;
        for (auto& l : std::vector<std::shared_ptr<SegmentationListener>>(segmentListeners_))
            l->onFetched(segments_);
    });
}

void LocalAnalytics::poll() {
    // Callbacks queued by callbacks run on the next poll, like a real client's round trips.
    if (due_.empty()) return;
    if (!running_.empty()) {  // a callback polled: run the new batch on its own
        std::deque<std::function<void()>> batch;
        batch.swap(due_);
        for (auto& f : batch) f();
        return;
    }
    running_.swap(due_);
    for (auto& f : running_) f();
    running_.clear();
}

}  // namespace engine::analytics
