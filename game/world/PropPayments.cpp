#include "game/world/PropPayments.h"

namespace game {

PropPayments::ListenerId PropPayments::addListener(Listener fn) {
    listeners_.emplace_back(++nextId_, std::move(fn));
    return nextId_;
}

void PropPayments::removeListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
}

void PropPayments::announce(const PropPayment& payment) {
    ++count_;
    // A copy: a listener may add or remove listeners while it runs.
    auto listeners = listeners_;
    for (auto& l : listeners)
        if (l.second) l.second(payment);
}

}  // namespace game
