// A list of no-argument callbacks configured on a component field: persistent
// calls from scene data (resolved by the loader into callables) plus listeners
// added at run time. Invoking runs the persistent calls in order, then the
// listeners in the order they were added.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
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
        auto next = copyOf(calls_);
        next->push_back({std::move(description), std::move(fn)});
        calls_ = std::move(next);
    }
    const std::vector<Call>& calls() const {
        static const Calls none;
        return calls_ ? *calls_ : none;
    }
    void clearCalls() { calls_.reset(); }

    ListenerId addListener(std::function<void()> fn) {
        auto next = copyOf(listeners_);
        next->push_back({++nextId_, std::move(fn)});
        listeners_ = std::move(next);
        return nextId_;
    }
    void removeListener(ListenerId id) {
        if (!listeners_) return;
        for (size_t i = 0; i < listeners_->size(); ++i)
            if ((*listeners_)[i].first == id) {
                auto next = copyOf(listeners_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                listeners_ = std::move(next);
                return;
            }
    }
    void removeAllListeners() { listeners_.reset(); }
    int listenerCount() const { return listeners_ ? static_cast<int>(listeners_->size()) : 0; }
    bool empty() const { return calls().empty() && listenerCount() == 0; }

    // Safe against calls and listeners that change this hook while it runs: they run from
    // the lists as they were when the invoke began.
    void invoke() const {
        // The lists are never changed in place (a change makes a new one), so holding them
        // is enough to keep them; invoking allocates nothing.
        const std::shared_ptr<const Calls> calls = calls_;
        const std::shared_ptr<const Listeners> listeners = listeners_;
        if (calls)
            for (const auto& c : *calls)
                if (c.fn) c.fn();
        if (listeners)
            for (const auto& l : *listeners)
                if (l.second) l.second();
    }

  private:
    using Calls = std::vector<Call>;
    using Listeners = std::vector<std::pair<ListenerId, std::function<void()>>>;
    template <class T>
    static std::shared_ptr<T> copyOf(const std::shared_ptr<const T>& list) {
        return list ? std::make_shared<T>(*list) : std::make_shared<T>();
    }
    // Shared between copies of a hook until one of them changes.
    std::shared_ptr<const Calls> calls_;
    std::shared_ptr<const Listeners> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace engine
