// A list of no-argument callbacks configured on a component field: persistent
// calls from scene data (resolved by the loader into callables) plus listeners
// added at run time. Invoking runs the persistent calls in order, then the
// listeners in the order they were added.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class EventHook {
public:
    struct Call {
        std::string description;  // "target path / Component.Method(arg)", for traces and errors
        std::function<void()> fn;
    };
    using ListenerId = int;

    void addCall(std::string description, std::function<void()> fn) {
        calls_.push_back({std::move(description), std::move(fn)});
    }
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    ListenerId addListener(std::function<void()> fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void removeListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

    // Safe against calls and listeners that change this hook while it runs.
    void invoke() const {
        auto calls = calls_;
        auto listeners = listeners_;
        for (auto& c : calls)
            if (c.fn) c.fn();
        for (auto& l : listeners)
            if (l.second) l.second();
    }

private:
    std::vector<Call> calls_;
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace engine
